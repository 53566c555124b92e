#!/usr/bin/env bash
# Cross-builds the Windows x64 executables into build-windows/bin:
# ZortaPresetConverter.exe and zorta-convert.exe, statically linked.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-windows-deps.sh
prefix="$PWD/build-windows/image-libs"
scripts/build-windows-image-libs.sh "$prefix"
cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
      -DZORTA_WINDOWS_PREFIX="$prefix" \
      -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
      -DZORTA_BUILD_BENCHMARKS=OFF \
      -DZORTA_LINUX_CONVERTER="$PWD/build/bin/zorta-convert"
cmake --build build-windows -j"$(nproc)"
