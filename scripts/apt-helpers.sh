# shellcheck shell=bash
# Sourced by the install scripts: installs Debian packages, only those missing.

# What the tests that drive real windows need, for the Linux and the Windows builds.
# shellcheck disable=SC2034  # used by the scripts that source this one
x_test_packages=(xvfb xauth xdotool openbox wmctrl x11-utils imagemagick)

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

missing_packages()   # missing_packages PACKAGE...: prints those not installed
{
    local p
    for p in "$@"; do
        [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || echo "$p"
    done
}

install_packages()   # install_packages PACKAGE...: apt-get update and install, when any
{
    [ $# -gt 0 ] || return 0
    echo "Installing: $*"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "$@"
}
