#!/usr/bin/env bash
# Installs what is missing, builds the station in ./build and runs every test.
set -euo pipefail

cd "$(dirname "$0")/.."
bash scripts/instalar-dependencias.sh

readonly NUCLEOS=$(nproc)
cmake -S . -B build
cmake --build build -j"$NUCLEOS"
ctest --test-dir build --output-on-failure -j"$NUCLEOS"
