#!/usr/bin/env bash
# Builds and runs the benchmarks on SQLite and on a throwaway PostgreSQL server, then the long run
# of the station on SQLite.
set -euo pipefail

cd "$(dirname "$0")/.."
bash scripts/instalar-dependencias.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target bench_registro_caixa bench_estacao >/dev/null

readonly PG="$PWD/build/pg-bench"
bash tests/pg_servidor.sh iniciar "$PG" >/dev/null
trap 'bash tests/pg_servidor.sh parar "$PG" >/dev/null' EXIT

export QT_QPA_PLATFORM=offscreen
for banco in sqlite postgresql; do
    ESTACAO_TESTE_BANCO=$banco ESTACAO_TESTE_PG_DIR="$PG" build/bin/bench_registro_caixa
    ESTACAO_TESTE_BANCO=$banco ESTACAO_TESTE_PG_DIR="$PG" build/bin/bench_registro_caixa --exportacao
    ESTACAO_TESTE_BANCO=$banco ESTACAO_TESTE_PG_DIR="$PG" build/bin/bench_estacao
done
ESTACAO_TESTE_BANCO=sqlite build/bin/bench_estacao --longo
