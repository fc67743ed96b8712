#!/usr/bin/env bash
# Runs the station on the embedded SQLite demo plant: installs what is missing, builds what the
# demo runs, writes a default configuration under the user's data folder, creates the demo
# database and runs line 1 with the Torfresma conveyor simulator sending it boxes, or, with
# LINHA=2, line 2 with a barcode reader on a pseudo-terminal (COM1) and a network scale simulated
# beside it, or, with LINHA=3, line 3 with the PLC simulator on 127.0.0.1:9103. Each run sends the
# line's pre-labels that no box has used yet. Extra arguments go to estacao. BUILD names the build
# folder (default: build).
set -euo pipefail

cd "$(dirname "$0")/.."
bash scripts/instalar-dependencias.sh

readonly BUILD="${BUILD:-build}"
cmake -S . -B "$BUILD"
# Only the host program, the plug-in with its translations, the PLC tag client and the simulators:
# the tests and benchmarks are left for scripts/testar.sh.
cmake --build "$BUILD" --target estacao_demo -j"$(nproc)"

readonly LINHA="${LINHA:-1}"
if [ "$LINHA" != 1 ] && [ "$LINHA" != 2 ] && [ "$LINHA" != 3 ]; then
    echo "LINHA deve ser 1 (esteira Torfresma), 2 (leitor serial e balança) ou 3 (CLP Asuan)." >&2
    exit 2
fi
readonly PASTA="${XDG_DATA_HOME:-${HOME:?}/.local/share}/estacao"
readonly DISPOSITIVOS="$PASTA/dispositivos"
readonly CONFIGURACAO="$PASTA/estacao.ini"
readonly ESTACAO="$BUILD/bin/estacao"
# One box a second for an hour.
readonly CAIXAS_POR_EXECUCAO=3600

if [ ! -f "$CONFIGURACAO" ]; then
    mkdir -p "$PASTA"
    cat >"$CONFIGURACAO" <<INI
[banco]
driver=sqlite
caminho=$PASTA/banco

[sessao]
empresa=1
idioma=1
usuario=OPERADOR
arquivo_senha_papel=senha_papel
INI
fi
# The role password of the demo database, made up on the first run; configurations written by
# earlier versions of this script get the key that names its file.
if [ ! -f "$PASTA/senha_papel" ]; then
    (umask 077 && od -An -N16 -tx1 /dev/urandom | tr -d ' \n' >"$PASTA/senha_papel")
fi
if ! grep -q '^arquivo_senha_papel=' "$CONFIGURACAO"; then
    sed -i '/^\[sessao\]/a arquivo_senha_papel=senha_papel' "$CONFIGURACAO"
fi
# The demo's barcode reader (COM1) is one end of a pseudo-terminal pair.
if ! grep -q '^\[portas\]' "$CONFIGURACAO"; then
    printf '\n[portas]\nCOM1=%s\n' "$DISPOSITIVOS/leitor" >>"$CONFIGURACAO"
fi

# Earlier versions of this script counted the pre-labels in these files; the database tells now.
rm -f "$PASTA/proxima-pre-etiqueta" "$PASTA/proxima-pre-etiqueta-linha2" "$PASTA/proxima-pre-etiqueta-linha3"
"$ESTACAO" db init --config "$CONFIGURACAO" --demo

# The line's first pre-label after the last one a box used, and how many follow it one by one
# (nothing when the line has none left).
pre_etiquetas=$("$ESTACAO" db proxima-pre-etiqueta --config "$CONFIGURACAO" --line "$LINHA")
read -r proxima disponiveis <<<"${pre_etiquetas:-0 0}"
quantidade=$((disponiveis < CAIXAS_POR_EXECUCAO ? disponiveis : CAIXAS_POR_EXECUCAO))

simulador=""
impressora=""
balanca=""
ponte=""
parar_simuladores() {
    for processo in $simulador $balanca $ponte $impressora; do
        kill "$processo" 2>/dev/null || true
        wait "$processo" 2>/dev/null || true
    done
}
trap parar_simuladores EXIT

# The label printer of the demo workstation (127.0.0.1:9100): one file per label received.
mkdir -p "$PASTA/etiquetas"
"$BUILD/bin/simulador_impressora" --porta 9100 --pasta "$PASTA/etiquetas" &
impressora=$!

if ((quantidade > 0)) && [ "$LINHA" = 1 ]; then
    # The simulator retries every second until the station listens on the line's port.
    # The products in turn: 12345, 12346 (a field-list label) and the export product 12347, packed in
    # lots with samples.
    "$BUILD/bin/simulador_esteira" torfresma --host 127.0.0.1 --porta 9101 --gerar --intervalo 1000 \
        --quantidade "$quantidade" --pre-etiqueta-inicial "$proxima" --produto 12345,12346,12347 &
    simulador=$!
elif ((quantidade > 0)) && [ "$LINHA" = 3 ]; then
    # Line 3: the PLC raises DTR with a box a second once the station is ready (DSR 1); its tags
    # are those of wtclient.tags beside the program.
    "$BUILD/bin/simulador_clp" --porta 9103 --gerar --intervalo 1000 --quantidade "$quantidade" \
        --pre-etiqueta-inicial "$proxima" &
    simulador=$!
elif ((quantidade > 0)); then
    # Line 2: the scale on 127.0.0.1:9102 settles on 20.5 kg for each box; the reader reads a
    # pre-label every 10 s (the line weighs each box for 7 s).
    mkdir -p "$DISPOSITIVOS"
    socat pty,raw,echo=0,link="$DISPOSITIVOS/leitor" pty,raw,echo=0,link="$DISPOSITIVOS/leitor-simulado" &
    ponte=$!
    "$BUILD/bin/simulador_periferico" balanca --porta 9102 --pesagem 10000 >/dev/null &
    balanca=$!
    for _ in $(seq 50); do
        [ -e "$DISPOSITIVOS/leitor-simulado" ] && break
        sleep 0.1
    done
    (sleep 5 && exec "$BUILD/bin/simulador_periferico" leitor --serial "$DISPOSITIVOS/leitor-simulado" --gerar \
        --intervalo 10000 --quantidade "$quantidade" --pre-etiqueta-inicial "$proxima") &
    simulador=$!
else
    echo "As pré-etiquetas da linha $LINHA da demonstração já foram usadas: nenhuma caixa é enviada." \
        "Para recomeçar, apague $PASTA/banco." >&2
fi

argumentos=(--config "$CONFIGURACAO" --line "$LINHA" --start)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    argumentos+=(--headless --monitorar)
fi
status=0
"$ESTACAO" "${argumentos[@]}" "$@" || status=$?
exit "$status"
