# shellcheck shell=bash
# Shared by the scripts that run the Windows build under Wine: everything x-session.sh
# gives, and a prefix of the script's own whose Documents folder lies in a scratch home,
# not the user's. Its Wine server and every program of the prefix are ended on every
# way out, before the prefix is removed; one that outlives them fails the script.
# Source it; it exports HOME and WINEPREFIX.

source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine-end.sh"
cleanup_more()
{
    end_wine_prefix "$work/prefix" && return 0
    echo "FAIL: a Wine process of the test's prefix outlived the test"
    rm -rf "$work"
    exit 1
}

export HOME="$work/home" WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
mkdir -p "$HOME"
DISPLAY='' wineboot --init >/dev/null 2>&1
