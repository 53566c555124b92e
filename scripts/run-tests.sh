#!/usr/bin/env bash
# Installs what is missing, checks that the tree holds only our own code and that its
# shell scripts pass shellcheck and read their pipes to the end, builds, and
# runs every test: the Linux build's (the window tests under Xvfb), the sanitizer
# build's with a minute of fuzzing, the thread sanitizer build's, the Debian package's
# (installed and purged with apt-get), then the Windows build's and its installer's
# under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-own-code.sh
scripts/check-scripts.sh
scripts/build.sh
ctest --test-dir build --output-on-failure --timeout 600
scripts/run-sanitizer-tests.sh
scripts/run-thread-sanitizer-tests.sh
scripts/package.sh
bash tests/packaging/deb-test.sh dist/zorta-preset-converter_*.deb
scripts/build-windows.sh
ctest --test-dir build-windows --output-on-failure --timeout 600
scripts/package-windows.sh
bash tests/packaging/windows-installer-test.sh dist/ZortaPresetConverter-*-setup.exe
