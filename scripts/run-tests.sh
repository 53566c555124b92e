#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Linux build's (the window
# tests under Xvfb), the sanitizer build's with a minute of fuzzing, then the Windows
# build's under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
ctest --test-dir build --output-on-failure --timeout 600
scripts/run-sanitizer-tests.sh
scripts/build-windows.sh
ctest --test-dir build-windows --output-on-failure --timeout 600
