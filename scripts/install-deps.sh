#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the application and the tests need.
# Quick when everything is there: apt is only called for what is missing.
set -euo pipefail
source "$(dirname "$0")/apt-helpers.sh"

packages=(
    # build
    build-essential cmake pkg-config juce-modules-source libgtest-dev libbenchmark-dev
    # the table of letters in tag names is generated from its UnicodeData.txt
    unicode-data
    # the exhaustive check of the rounded math functions
    libmpfr-dev
    # the check of the shell scripts
    shellcheck
    # the sanitizer build and the fuzzer
    clang libclang-rt-14-dev
    # the window application at run time: fonts with a true italic, and the open dialog JUCE prefers
    fonts-dejavu-core fonts-liberation zenity
    # driving the real window in the tests, and watching its cursor (XFixes)
    "${x_test_packages[@]}" libxfixes-dev
)

mapfile -t missing < <(missing_packages "${packages[@]}")
install_packages "${missing[@]}"
