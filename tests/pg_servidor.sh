#!/usr/bin/env bash
# Starts and stops a throwaway PostgreSQL 15 server for the tests: loopback only, on a free port,
# password login for user "postgres". The port is written to DIR/porta, the password to DIR/senha;
# the server's log is servidor.log beside its data folder. The tests' server does not wait for the
# disk (fsync off); with "duravel" it does, as a plant's server does (fsync, synchronous commits and
# full pages on), and logs every lock wait longer than 10 ms (for the benchmarks).
#
#   pg_servidor.sh iniciar DIR [duravel]
#   pg_servidor.sh parar DIR
#   pg_servidor.sh interromper DIR   stops the server, keeping its data (fault tests)
#   pg_servidor.sh retomar DIR       starts it again on the same port
set -euo pipefail

readonly BINARIOS=/usr/lib/postgresql/15/bin
readonly TENTATIVAS=20

uso() {
    echo "uso: $0 iniciar|parar|interromper|retomar PASTA | $0 iniciar PASTA duravel" >&2
    exit 2
}

[ $# -eq 2 ] || { [ $# -eq 3 ] && [ "$1" = iniciar ] && [ "$3" = duravel ]; } || uso
readonly ACAO=$1
readonly PASTA=$(realpath -m "$2")
readonly DURAVEL=${3:-}

como_root() {
    [ "$(id -u)" -eq 0 ]
}

# Runs a server program as its owner: the user "postgres" when we are root, ourselves otherwise.
executar_servidor() {
    if como_root; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

# Folder that holds the data: PASTA/dados, or the target of the link PASTA/dados when PASTA is out
# of reach of the user "postgres" and the data had to live in a temporary folder.
pasta_dados() {
    if [ -L "$PASTA/dados" ]; then
        readlink -f "$PASTA/dados"
    else
        echo "$PASTA/dados"
    fi
}

parar() {
    local dados
    dados=$(pasta_dados)
    if [ -f "$dados/postmaster.pid" ]; then
        executar_servidor "$BINARIOS/pg_ctl" -D "$dados" -m fast -w stop >/dev/null 2>&1 || true
    fi
    if [ -L "$PASTA/dados" ]; then
        rm -rf "$(dirname "$dados")"
    fi
    rm -rf "$PASTA/dados" "$PASTA/porta" "$PASTA/duravel"
}

gerar_senha() {
    head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9'
}

# Base folder of the server (data and socket): PASTA itself when the user "postgres" can use it,
# else a private temporary folder linked from PASTA/dados.
preparar_base() {
    if ! como_root; then
        echo "$PASTA"
        return
    fi
    chown postgres: "$PASTA"
    if runuser -u postgres -- test -w "$PASTA"; then
        echo "$PASTA"
        return
    fi
    local base
    base=$(mktemp -d -t estacao-pg.XXXXXX)
    chown postgres: "$base"
    ln -s "$base/dados" "$PASTA/dados"
    echo "$base"
}

inicializar_dados() {
    local base=$1 senha=$2 arquivo_senha
    arquivo_senha=$(mktemp "$base/senha-initdb.XXXXXX")
    printf '%s\n' "$senha" >"$arquivo_senha"
    if como_root; then
        chown postgres: "$arquivo_senha"
    fi
    local estado=0
    executar_servidor "$BINARIOS/initdb" -D "$base/dados" -U postgres --pwfile="$arquivo_senha" \
        -A scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync >"$base/initdb.log" 2>&1 || estado=$?
    rm -f "$arquivo_senha"
    if [ "$estado" -ne 0 ]; then
        cat "$base/initdb.log" >&2
        return "$estado"
    fi
}

# The socket goes into the base folder unless its path is too long for a Unix socket; the tests
# connect over TCP either way.
pasta_socket() {
    local base=$1
    if [ ${#base} -le 80 ]; then
        echo "$base"
    fi
}

# How the server writes: without waiting for the disk, or, once started "duravel" (the mark
# PASTA/duravel keeps it for retomar), durably and logging the lock waits.
opcoes_escrita() {
    if [ -f "$PASTA/duravel" ]; then
        echo "-c fsync=on -c synchronous_commit=on -c full_page_writes=on -c log_lock_waits=on -c deadlock_timeout=10ms"
    else
        echo "-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    fi
}

# Starts the server on PORTA; fails with status 3 when the port is taken.
iniciar_na_porta() {
    local base=$1 porta=$2 log="$1/servidor.log"
    : >"$log"
    if como_root; then
        chown postgres: "$log"
    fi
    if executar_servidor "$BINARIOS/pg_ctl" -D "$base/dados" -l "$log" -w -t 60 \
        -o "-p $porta -c listen_addresses=127.0.0.1 -c unix_socket_directories='$(pasta_socket "$base")' $(opcoes_escrita)" \
        start >/dev/null 2>&1; then
        return 0
    fi
    if grep -qiE 'could not (bind|create lock file)|address already in use' "$log"; then
        return 3
    fi
    cat "$log" >&2
    return 1
}

# The cluster-wide role the station's schema grants its privileges to, created once as on a
# plant's server, so that tests creating schemas side by side do not race to create it.
criar_papel() {
    local porta=$1 senha=$2
    PGPASSWORD="$senha" "$BINARIOS/psql" -X -q -h 127.0.0.1 -p "$porta" -U postgres -d postgres \
        -v ON_ERROR_STOP=1 -c "CREATE ROLE verto_user NOLOGIN" >/dev/null
}

iniciar() {
    parar
    mkdir -p "$PASTA"
    if [ -n "$DURAVEL" ]; then
        : >"$PASTA/duravel"
    fi
    local base senha porta estado
    base=$(preparar_base)
    senha=$(gerar_senha)
    (umask 077 && printf '%s\n' "$senha" >"$PASTA/senha")
    inicializar_dados "$base" "$senha"
    porta=$((20000 + RANDOM % 40001))
    for ((i = 0; i < TENTATIVAS; i++)); do
        estado=0
        iniciar_na_porta "$base" "$porta" || estado=$?
        if [ "$estado" -eq 0 ]; then
            criar_papel "$porta" "$senha"
            echo "$porta" >"$PASTA/porta"
            echo "PostgreSQL de teste na porta $porta"
            return 0
        fi
        [ "$estado" -eq 3 ] || break
        porta=$((porta + 1))
    done
    echo "Não foi possível iniciar o PostgreSQL de teste." >&2
    return 1
}

interromper() {
    executar_servidor "$BINARIOS/pg_ctl" -D "$(pasta_dados)" -m fast -w stop >/dev/null
}

retomar() {
    local dados
    dados=$(pasta_dados)
    iniciar_na_porta "$(dirname "$dados")" "$(cat "$PASTA/porta")"
}

case "$ACAO" in
    iniciar) iniciar ;;
    parar) parar ;;
    interromper) interromper ;;
    retomar) retomar ;;
    *) uso ;;
esac
