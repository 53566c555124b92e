#!/usr/bin/env bash
# Installs the cross toolchain, Wine and the resource tools, and makes Debian's source
# packages reachable (deb-src for the archive apt already uses) for the image libraries.
set -euo pipefail

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
          wine wine64 icoutils dpkg-dev xvfb xauth xdotool wmctrl x11-utils imagemagick)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sources=/etc/apt/sources.list.d/zorta-deb-src.sources
need_update=0

if ! apt-get source --print-uris libpng1.6 >/dev/null 2>&1 && [ ! -e "$sources" ]; then
    # The main archive only: security updates keep no older sources.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        awk 'BEGIN { RS = ""; ORS = "\n\n" } NR == 1 { sub(/Types: deb/, "Types: deb-src"); print }' \
            /etc/apt/sources.list.d/debian.sources | $sudo_cmd tee "$sources" >/dev/null
    else
        grep -E '^deb [^ ]+ [a-z]+ ' /etc/apt/sources.list | grep -v security | head -1 \
            | sed 's/^deb /deb-src /' | $sudo_cmd tee /etc/apt/sources.list.d/zorta-deb-src.list >/dev/null
    fi
    need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
    $sudo_cmd apt-get update -qq
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
