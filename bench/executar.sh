#!/usr/bin/env bash
# Builds and runs the benchmarks on SQLite and on a throwaway PostgreSQL server.
set -euo pipefail

cd "$(dirname "$0")/.."
bash scripts/instalar-dependencias.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target bench_registro_caixa >/dev/null

readonly PG="$PWD/build/pg-bench"
bash tests/pg_servidor.sh iniciar "$PG" >/dev/null
trap 'bash tests/pg_servidor.sh parar "$PG" >/dev/null' EXIT

for banco in sqlite postgresql; do
    ESTACAO_TESTE_BANCO=$banco ESTACAO_TESTE_PG_DIR="$PG" build/bin/bench_registro_caixa
done
