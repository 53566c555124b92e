#!/usr/bin/env bash
# Installs the cross toolchain, Wine and the resource tools, and makes Debian's source
# packages reachable (deb-src for the archive apt already uses) for the image libraries.
set -euo pipefail
source "$(dirname "$0")/apt-helpers.sh"

packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
          wine wine64 icoutils dpkg-dev unicode-data "${x_test_packages[@]}")

mapfile -t missing < <(missing_packages "${packages[@]}")

sources=/etc/apt/sources.list.d/zorta-deb-src.sources
if ! apt-get source --print-uris libpng1.6 >/dev/null 2>&1 && [ ! -e "$sources" ]; then
    # The main archive only: security updates keep no older sources.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        awk 'BEGIN { RS = ""; ORS = "\n\n" } NR == 1 { sub(/Types: deb/, "Types: deb-src"); print }' \
            /etc/apt/sources.list.d/debian.sources | $sudo_cmd tee "$sources" >/dev/null
    else
        grep -E '^deb [^ ]+ [a-z]+ ' /etc/apt/sources.list | grep -v security \
            | sed -n '1s/^deb /deb-src /p' | $sudo_cmd tee /etc/apt/sources.list.d/zorta-deb-src.list >/dev/null
    fi
    [ ${#missing[@]} -gt 0 ] || $sudo_cmd apt-get update -qq
fi

install_packages "${missing[@]}"
