#!/usr/bin/env bash
# Builds the conversion library, the command line and their tests with clang's
# AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/, runs the tests
# there, then fuzzes the whole conversion for a fixed budget (ZORTA_FUZZ_SECONDS,
# 60 by default). Any sanitizer report or fuzzing finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZORTA_BUILD_GUI=OFF -DZORTA_BUILD_BENCHMARKS=OFF -DZORTA_BUILD_FUZZER=ON \
      -DZORTA_FUZZ_SECONDS="${ZORTA_FUZZ_SECONDS:-60}" \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags -fsanitize=fuzzer-no-link" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-sanitize -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-sanitize --output-on-failure --timeout 900
