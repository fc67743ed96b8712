#!/usr/bin/env bash
# Runs the station on the embedded SQLite demo plant: installs what is missing, builds, writes a
# default configuration under the user's data folder, creates the demo database and starts
# estacao (headless when there is no display). Extra arguments go to estacao.
set -euo pipefail

cd "$(dirname "$0")/.."
bash scripts/instalar-dependencias.sh

cmake -S . -B build
cmake --build build -j"$(nproc)"

readonly PASTA="${XDG_DATA_HOME:-${HOME:?}/.local/share}/estacao"
readonly CONFIGURACAO="$PASTA/estacao.ini"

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

build/bin/estacao db init --config "$CONFIGURACAO" --demo

argumentos=(--config "$CONFIGURACAO")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    argumentos+=(--headless)
fi
exec build/bin/estacao "${argumentos[@]}" "$@"
