# shellcheck shell=bash
# Shared by the scripts that run the Windows build under Wine: everything x-session.sh
# gives, and a prefix of the script's own whose Documents folder lies in a scratch home,
# not the user's. Its Wine server is ended on every way out. Source it; it exports HOME
# and WINEPREFIX.

source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"
cleanup_more() { WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null; }

export HOME="$work/home" WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
mkdir -p "$HOME"
DISPLAY='' wineboot --init >/dev/null 2>&1
