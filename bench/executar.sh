#!/usr/bin/env bash
# Builds and runs the benchmarks on SQLite and on a throwaway PostgreSQL server that waits for the
# disk as a plant's server does (fsync on, lock waits logged), then the long day of one station on
# both, the plant of eight stations on PostgreSQL and one station across a delayed network from
# it. Its options go to bench_estacao (--escala F scales the long runs' box counts by F, to try
# them quickly); BUILD names the build folder (build).
set -euo pipefail

cd "$(dirname "$0")/.."
readonly BUILD=${BUILD:-build}
bash scripts/instalar-dependencias.sh
cmake -S . -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target bench_registro_caixa bench_estacao >/dev/null

readonly PG="$(realpath -m "$BUILD")/pg-bench"
bash tests/pg_servidor.sh iniciar "$PG" duravel >/dev/null
trap 'bash tests/pg_servidor.sh parar "$PG" >/dev/null' EXIT

export QT_QPA_PLATFORM=offscreen ESTACAO_TESTE_PG_DIR="$PG"
for banco in sqlite postgresql; do
    ESTACAO_TESTE_BANCO=$banco "$BUILD"/bin/bench_registro_caixa
    ESTACAO_TESTE_BANCO=$banco "$BUILD"/bin/bench_registro_caixa --exportacao
    ESTACAO_TESTE_BANCO=$banco "$BUILD"/bin/bench_estacao "$@"
done
for banco in sqlite postgresql; do
    ESTACAO_TESTE_BANCO=$banco "$BUILD"/bin/bench_estacao --longo "$@"
done
ESTACAO_TESTE_BANCO=postgresql "$BUILD"/bin/bench_estacao --planta "$@"
ESTACAO_TESTE_BANCO=postgresql "$BUILD"/bin/bench_estacao --remoto "$@"
