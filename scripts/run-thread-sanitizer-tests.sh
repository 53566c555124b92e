#!/usr/bin/env bash
# Builds the conversion library, the command line and their tests with clang's
# ThreadSanitizer into build-tsan/ and runs the tests whose work crosses threads: the
# writer (a batch committed on its own thread while the next is written), the run (steps
# converted on their own thread), the command line and its runs side by side. Any data
# race reported fails.
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-fsanitize=thread -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZORTA_BUILD_GUI=OFF -DZORTA_BUILD_BENCHMARKS=OFF -DZORTA_BUILD_FUZZER=OFF \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build-tsan -j"$(nproc)" --target conversion_tests zorta-convert
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
ctest --test-dir build-tsan --output-on-failure --timeout 900 \
      -R 'PresetFolderWriter|WriteSafety|DryRunWriter|ConvertCommand|NameClash|InputReader|cli_concurrent_writers|cli_end_to_end'
