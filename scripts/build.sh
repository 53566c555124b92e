#!/usr/bin/env bash
# Configures and builds everything into build/ (Release: no framework assertions).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
