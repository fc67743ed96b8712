#!/usr/bin/env bash
# Runs the station on the embedded SQLite demo plant: installs what is missing, builds, writes a
# default configuration under the user's data folder, creates the demo database and runs line 1
# with the Torfresma conveyor simulator sending it boxes. Extra arguments go to estacao.
set -euo pipefail

cd "$(dirname "$0")/.."
bash scripts/instalar-dependencias.sh

cmake -S . -B build
cmake --build build -j"$(nproc)"

readonly PASTA="${XDG_DATA_HOME:-${HOME:?}/.local/share}/estacao"
readonly CONFIGURACAO="$PASTA/estacao.ini"
# The next unused pre-label of the demo's line 1, whose pre-labels are 1001 to 9999.
readonly CONTADOR="$PASTA/proxima-pre-etiqueta"
readonly PRIMEIRA_PRE_ETIQUETA=1001
readonly ULTIMA_PRE_ETIQUETA=9999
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
INI
fi

# A new demo database starts its pre-labels over.
if [ ! -d "$PASTA/banco" ]; then
    rm -f "$CONTADOR"
fi
build/bin/estacao db init --config "$CONFIGURACAO" --demo

proxima=$(cat "$CONTADOR" 2>/dev/null || true)
if ! [[ "$proxima" =~ ^[0-9]+$ ]]; then
    proxima=$PRIMEIRA_PRE_ETIQUETA
fi
quantidade=$((ULTIMA_PRE_ETIQUETA + 1 - proxima))
if ((quantidade > CAIXAS_POR_EXECUCAO)); then
    quantidade=$CAIXAS_POR_EXECUCAO
fi

simulador=""
impressora=""
parar_simuladores() {
    for processo in $simulador $impressora; do
        kill "$processo" 2>/dev/null || true
        wait "$processo" 2>/dev/null || true
    done
}
trap parar_simuladores EXIT

# The label printer of the demo workstation (127.0.0.1:9100): one file per label received.
mkdir -p "$PASTA/etiquetas"
build/bin/simulador_impressora --porta 9100 --pasta "$PASTA/etiquetas" &
impressora=$!

if ((quantidade > 0)); then
    echo $((proxima + quantidade)) >"$CONTADOR"
    # The simulator retries every second until the station listens on the line's port.
    build/bin/simulador_esteira torfresma --host 127.0.0.1 --porta 9101 --gerar --intervalo 1000 \
        --quantidade "$quantidade" --pre-etiqueta-inicial "$proxima" &
    simulador=$!
else
    echo "As pré-etiquetas $PRIMEIRA_PRE_ETIQUETA a $ULTIMA_PRE_ETIQUETA da linha 1 da demonstração já" \
        "foram usadas: a esteira simulada não envia caixas. Para recomeçar, apague $PASTA/banco." >&2
fi

argumentos=(--config "$CONFIGURACAO" --line 1 --start)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    argumentos+=(--headless --monitorar)
fi
status=0
build/bin/estacao "${argumentos[@]}" "$@" || status=$?
exit "$status"
