#!/usr/bin/env bash
# The Debian package made by CPack from the built tree as it stands, unpacked with dpkg -x in a
# throwaway root and used from there as installed:
#
#   teste_pacote.sh construir ARVORE PASTA       makes the package of the build tree ARVORE in PASTA
#                                                and unpacks it in PASTA/raiz
#   teste_pacote.sh conteudo PASTA               its files and links, the sample configuration, the
#                                                libraries' search paths, the control data, the
#                                                programs' usage, the systemd unit and the system user
#   teste_pacote.sh estacao sqlite PASTA         the installed station opens line 1 on SQLite
#   teste_pacote.sh estacao postgresql PASTA PG  ... on the test PostgreSQL server of folder PG,
#                                                with the package's sample configuration
set -euo pipefail

readonly BINARIOS_PG=/usr/lib/postgresql/15/bin

# Every file of the package: path, kind (arquivo, executavel or link) and a link's target.
readonly ARQUIVOS="
etc/estacao/estacao.ini                          arquivo
etc/estacao/wtclient.tags                        arquivo
usr/bin/estacao                                  link ../lib/estacao/estacao
usr/bin/simulador_clp                            executavel
usr/bin/simulador_esteira                        executavel
usr/bin/simulador_impressora                     executavel
usr/bin/simulador_periferico                     executavel
usr/lib/estacao/estacao                          executavel
usr/lib/estacao/libestacao_aplicacao.so          arquivo
usr/lib/estacao/libestacao_banco.so              arquivo
usr/lib/estacao/libestacao_nucleo.so             arquivo
usr/lib/estacao/libproducao_automatizada.so      arquivo
usr/lib/estacao/libwtclient.so                   arquivo
usr/lib/estacao/erro.wav                         link ../../share/estacao/erro.wav
usr/lib/estacao/estacao_en.qm                    link ../../share/estacao/traducoes/estacao_en.qm
usr/lib/estacao/estacao_es.qm                    link ../../share/estacao/traducoes/estacao_es.qm
usr/lib/estacao/wtclient.tags                    link /etc/estacao/wtclient.tags
usr/lib/systemd/system/estacao@.service          arquivo
usr/lib/sysusers.d/estacao.conf                  arquivo
usr/share/estacao/erro.wav                       arquivo
usr/share/estacao/traducoes/estacao_en.qm        arquivo
usr/share/estacao/traducoes/estacao_es.qm        arquivo
"

# Libraries the package's programs need from the system, among those dpkg-shlibdeps names.
readonly DEPENDENCIAS="libqt6core6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite libqt6sql6-psql
    libqt6serialport6 libqt6network6 libqt6printsupport6 libsqlite3-0 libmodbus5 libcups2"

falhas=0

falhar() {
    echo "FALHA: $*" >&2
    falhas=$((falhas + 1))
}

terminar() {
    if [ "$falhas" -ne 0 ]; then
        echo "$falhas falha(s)." >&2
        exit 1
    fi
    echo "OK"
}

construir() {
    local arvore=$1 pasta=$2
    rm -rf "$pasta"
    mkdir -p "$pasta"
    # The build tree's install script instead of cpack's usual project install, which would
    # build the whole tree first.
    if ! cpack --config "$arvore/CPackConfig.cmake" -B "$pasta/saida" \
        -D CPACK_INSTALL_CMAKE_PROJECTS= -D CPACK_INSTALL_SCRIPTS="$arvore/cmake_install.cmake" \
        -D CPACK_INSTALL_PREFIX=/usr >"$pasta/cpack.log" 2>&1; then
        cat "$pasta/cpack.log" >&2
        echo "FALHA: cpack não gerou o pacote." >&2
        exit 1
    fi
    local pacotes=("$pasta"/saida/estacao_*.deb)
    if [ ${#pacotes[@]} -ne 1 ] || [ ! -f "${pacotes[0]}" ]; then
        echo "FALHA: esperado um pacote estacao_*.deb em $pasta/saida: ${pacotes[*]}" >&2
        exit 1
    fi
    ln -s "${pacotes[0]}" "$pasta/estacao.deb"
    dpkg-deb -x "$pasta/estacao.deb" "$pasta/raiz"
    dpkg-deb -e "$pasta/estacao.deb" "$pasta/controle"
    echo "Pacote: ${pacotes[0]}"
}

# A link's target inside the root: an absolute target is taken from the root.
alvo_na_raiz() {
    local raiz=$1 caminho=$2 alvo=$3
    if [[ "$alvo" == /* ]]; then
        echo "$raiz$alvo"
    else
        echo "$raiz/$(dirname "$caminho")/$alvo"
    fi
}

verificar_arquivos() {
    local raiz=$1 caminho tipo alvo
    while read -r caminho tipo alvo; do
        [ -n "$caminho" ] || continue
        case "$tipo" in
            arquivo) [ -f "$raiz/$caminho" ] && [ ! -L "$raiz/$caminho" ] || falhar "$caminho não é um arquivo" ;;
            executavel) [ -f "$raiz/$caminho" ] && [ -x "$raiz/$caminho" ] || falhar "$caminho não é executável" ;;
            link)
                if [ "$(readlink "$raiz/$caminho")" != "$alvo" ]; then
                    falhar "$caminho deveria apontar para $alvo"
                elif [ ! -f "$(alvo_na_raiz "$raiz" "$caminho" "$alvo")" ]; then
                    falhar "$caminho aponta para $alvo, que não está no pacote"
                fi
                ;;
        esac
    done <<<"$ARQUIVOS"
    local esperados presentes
    esperados=$(awk 'NF { print $1 }' <<<"$ARQUIVOS" | sort)
    presentes=$(cd "$raiz" && find . ! -type d | sed 's|^\./||' | sort)
    [ "$esperados" = "$presentes" ] ||
        falhar "arquivos do pacote diferentes do esperado:
$(diff <(echo "$esperados") <(echo "$presentes") || true)"
}

# Every program and library of the package finds the package's libraries beside itself, and
# nothing in the build tree.
verificar_caminhos_bibliotecas() {
    local raiz=$1 arquivo caminhos
    while IFS= read -r arquivo; do
        caminhos=$(readelf -d "$arquivo" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]/\2/p')
        if [ -n "$caminhos" ] && [ "$caminhos" != '$ORIGIN' ]; then
            falhar "${arquivo#"$raiz"/} procura bibliotecas em $caminhos"
        fi
    done < <(find "$raiz" -type f \( -name '*.so' -o -perm -u+x \))
    for arquivo in usr/lib/estacao/estacao usr/lib/estacao/libproducao_automatizada.so; do
        readelf -d "$raiz/$arquivo" | grep -q 'RUNPATH.*\[\$ORIGIN\]' ||
            falhar "$arquivo não procura bibliotecas na própria pasta"
    done
}

verificar_controle() {
    local pasta=$1 dependencias pacote script
    dependencias=$(dpkg-deb -f "$pasta/estacao.deb" Depends | tr ',' '\n' | awk '{ print $1 }')
    for pacote in $DEPENDENCIAS; do
        grep -qx "$pacote" <<<"$dependencias" || falhar "o pacote não depende de $pacote"
    done
    [ "$(sort "$pasta/controle/conffiles")" = "$(printf '%s\n' /etc/estacao/estacao.ini /etc/estacao/wtclient.tags)" ] ||
        falhar "conffiles: $(cat "$pasta/controle/conffiles")"
    for script in postinst prerm postrm; do
        [ -x "$pasta/controle/$script" ] && sh -n "$pasta/controle/$script" ||
            falhar "$script ausente ou inválido"
    done
}

# The installed programs run from the root as they are, without a library path, and print usage.
verificar_ajuda() {
    local raiz=$1 programa saida
    for programa in estacao simulador_esteira simulador_impressora simulador_periferico simulador_clp; do
        if ! saida=$(env -u LD_LIBRARY_PATH "$raiz/usr/bin/$programa" --help 2>&1); then
            falhar "$programa --help terminou com erro: $saida"
        elif ! grep -q "^Uso:" <<<"$saida" || ! grep -q "$programa" <<<"$saida"; then
            falhar "$programa --help não mostrou o uso: $saida"
        fi
    done
}

# The unit as installed, but for ExecStart's program, taken from the root.
verificar_unidade() {
    local pasta=$1 unidade="$1/raiz/usr/lib/systemd/system/estacao@.service" saida linha
    grep -qxF 'ExecStart=/usr/bin/estacao --config ${ESTACAO_CONFIG} --headless --line %i --start $ESTACAO_OPCOES' "$unidade" ||
        falhar "ExecStart da unidade: $(grep '^ExecStart=' "$unidade")"
    for linha in Restart=on-failure User=estacao StateDirectory=estacao PrivateTmp=yes \
        'EnvironmentFile=-/etc/estacao/linha-%i.env' StandardOutput=journal StandardError=journal; do
        grep -qxF "$linha" "$unidade" || falhar "a unidade não tem $linha"
    done
    if ! command -v systemd-analyze >/dev/null 2>&1; then
        echo "systemd-analyze ausente: unidade não verificada."
        return
    fi
    mkdir -p "$pasta/unidade"
    sed "s|^ExecStart=/usr/bin/estacao |ExecStart=$pasta/raiz/usr/bin/estacao |" "$unidade" \
        >"$pasta/unidade/estacao@1.service"
    if ! saida=$(systemd-analyze verify "$pasta/unidade/estacao@1.service" 2>&1) || [ -n "$saida" ]; then
        falhar "systemd-analyze verify: $saida"
    fi
}

# The sysusers.d file, applied to an empty root as the postinst applies it, makes the user.
verificar_usuario() {
    local pasta=$1 sistema="$1/sysusers" usuario
    if ! command -v systemd-sysusers >/dev/null 2>&1; then
        echo "systemd-sysusers ausente: usuário não verificado."
        return
    fi
    rm -rf "$sistema"
    mkdir -p "$sistema/etc" "$sistema/usr/lib/sysusers.d"
    cp "$pasta/raiz/usr/lib/sysusers.d/estacao.conf" "$sistema/usr/lib/sysusers.d/"
    systemd-sysusers --root="$sistema" estacao.conf >/dev/null 2>&1 || falhar "systemd-sysusers falhou"
    usuario=$(grep '^estacao:' "$sistema/etc/passwd" || true)
    [ "$(cut -d: -f6,7 <<<"$usuario")" = "/var/lib/estacao:/usr/sbin/nologin" ] ||
        falhar "usuário estacao criado como: $usuario"
}

# The sample configuration's comments are the INI comments the program's reader skips (";"): it
# takes a "#" line with "=" for a setting.
verificar_configuracao() {
    local raiz=$1 linhas
    linhas=$(grep -n '^[[:space:]]*#' "$raiz/etc/estacao/estacao.ini" || true)
    [ -z "$linhas" ] || falhar "estacao.ini com comentários que o programa lê como chaves: $linhas"
}

conteudo() {
    local pasta=$1
    verificar_arquivos "$pasta/raiz"
    verificar_configuracao "$pasta/raiz"
    verificar_caminhos_bibliotecas "$pasta/raiz"
    verificar_controle "$pasta"
    verificar_ajuda "$pasta/raiz"
    verificar_unidade "$pasta"
    verificar_usuario "$pasta"
    terminar
}

# Waits until the file holds the text or the process ends.
esperar_texto() {
    local arquivo=$1 texto=$2 processo=$3
    for ((i = 0; i < 600; i++)); do
        grep -qsF "$texto" "$arquivo" && return 0
        kill -0 "$processo" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

psql_teste() {
    local pg=$1
    shift
    PGPASSWORD=$(cat "$pg/senha") "$BINARIOS_PG/psql" -X -q -h 127.0.0.1 -p "$(cat "$pg/porta")" \
        -U postgres -d postgres -v ON_ERROR_STOP=1 "$@"
}

# SQLite: a configuration of its own, in English, with its role password beside it.
configurar_sqlite() {
    local trabalho=$1
    printf '[banco]\ndriver=sqlite\ncaminho=banco\n\n[sessao]\nidioma=3\narquivo_senha_papel=senha_papel\n' \
        >"$trabalho/estacao.ini"
    echo "senha do papel" >"$trabalho/senha_papel"
}

# PostgreSQL: the sample configuration, in Portuguese, pointed at a new database of the test
# server, with its password files beside it.
configurar_postgresql() {
    local trabalho=$1 raiz=$2 pg=$3 banco=$4
    sed -e "s|^host=.*|host=127.0.0.1|" -e "s|^porta=.*|porta=$(cat "$pg/porta")|" \
        -e "s|^nome=.*|nome=$banco|" -e "s|^usuario=.*|usuario=postgres|" \
        "$raiz/etc/estacao/estacao.ini" >"$trabalho/estacao.ini"
    cp "$pg/senha" "$trabalho/senha_banco"
    echo "senha do papel" >"$trabalho/senha_papel"
    psql_teste "$pg" -c "CREATE DATABASE $banco"
}

# The installed program creates the demo plant and opens line 1 headless in the configured
# language, through its link in usr/bin; SIGTERM ends it with status 0.
estacao() {
    local banco=$1 pasta=$2 pg=${3:-} raiz="$2/raiz" trabalho texto
    trabalho=$(mktemp -d "$pasta/estacao-$banco.XXXXXX")
    case "$banco" in
        sqlite)
            configurar_sqlite "$trabalho"
            texto="Waiting to start the process..."
            ;;
        postgresql)
            local nome_pg="pacote_$$"
            trap "psql_teste '$pg' -c 'DROP DATABASE IF EXISTS $nome_pg WITH (FORCE)' || true" EXIT
            configurar_postgresql "$trabalho" "$raiz" "$pg" "$nome_pg"
            texto="Aguardando iniciar o processo..."
            ;;
    esac
    local programa="$raiz/usr/bin/estacao" ini="$trabalho/estacao.ini"
    if ! env -u LD_LIBRARY_PATH "$programa" db init --config "$ini" --demo >"$trabalho/init.log" 2>&1; then
        falhar "db init --demo falhou: $(cat "$trabalho/init.log")"
        terminar
    fi
    env -u LD_LIBRARY_PATH "$programa" --config "$ini" --headless --line 1 \
        >"$trabalho/saida.log" 2>"$trabalho/erros.log" &
    local processo=$! estado=0
    esperar_texto "$trabalho/saida.log" "$texto" "$processo" ||
        falhar "a estação instalada não mostrou \"$texto\": $(cat "$trabalho/saida.log" "$trabalho/erros.log")"
    kill -TERM "$processo" 2>/dev/null || true
    wait "$processo" || estado=$?
    [ "$estado" -eq 0 ] || falhar "a estação terminou com $estado após SIGTERM: $(cat "$trabalho/erros.log")"
    terminar
}

case "${1:-}" in
    construir) construir "$2" "$3" ;;
    conteudo) conteudo "$2" ;;
    estacao) estacao "$2" "$3" "${4:-}" ;;
    *)
        echo "uso: $0 construir ARVORE PASTA | conteudo PASTA | estacao sqlite|postgresql PASTA [PG]" >&2
        exit 2
        ;;
esac
