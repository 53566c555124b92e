#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the application and the tests need.
# Quick when everything is there: apt is only called for what is missing.
set -euo pipefail

packages=(
    # build
    build-essential cmake pkg-config juce-modules-source libgtest-dev libbenchmark-dev
    # the window application at run time: fonts with a true italic, and the open dialog JUCE prefers
    fonts-dejavu-core fonts-liberation zenity
    # driving the real window in the tests
    xvfb xauth xdotool openbox wmctrl x11-utils imagemagick
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
