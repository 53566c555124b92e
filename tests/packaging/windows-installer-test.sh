#!/usr/bin/env bash
# Runs the Windows installer under Wine in a fresh prefix as a user would, silently:
# installs, uses the installed converter, uninstalls, and checks that nothing is left.
# usage: windows-installer-test.sh SETUP.exe
set -u
setup=$(realpath "$1")
fixtures="$(cd "$(dirname "$0")/../fixtures" && pwd)"
work=$(mktemp -d)
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
mkdir -p "$HOME"
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
checks=0; failures=0
check() { checks=$((checks + 1)); if [ "$1" = 0 ]; then echo "ok: $2"; else echo "FAIL: $2"; failures=$((failures + 1)); fi; }

wineboot --init >/dev/null 2>&1
wineserver -w
user=$(wine cmd /c echo %USERNAME% 2>/dev/null | tr -d '\r')
programs="$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/Zorta Preset Converter"
startmenu="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZortaPresetConverter'
value() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^  */, ""); print }'; }

wine "$setup" /S >/dev/null 2>&1; rc=$?
wineserver -w
check $rc "the installer runs silently"
for f in ZortaPresetConverter.exe zorta-convert.exe Uninstall.exe; do
    [ -f "$programs/$f" ]; check $? "$f is installed in the user's own programs folder"
done
[ ! -e "$WINEPREFIX/drive_c/Program Files/Zorta Preset Converter" ]; check $? "nothing goes to Program Files"
[ -f "$startmenu/Zorta Preset Converter.lnk" ]; check $? "the Start-menu shortcut \"Zorta Preset Converter\" is there"
[ "$(value DisplayName)" = "Zorta Preset Converter" ]; check $? "installed programs list the display name"
[ "$(value DisplayVersion)" = "1.0.1" ]; check $? "with version 1.0.1"
[ "$(value Publisher)" = "Kavrel" ]; check $? "and publisher Kavrel"
value DisplayIcon | grep -q 'ZortaPresetConverter.exe'; check $? "and the icon"

cp "$fixtures/hall.xml" "$work/hall.xml"
wine "$programs/zorta-convert.exe" --output-dir 'Z:'"$(echo "$work/out" | tr / '\\')" 'Z:'"$(echo "$work/hall.xml" | tr / '\\')" >/dev/null 2>&1
cmp -s "$fixtures/Hall-converted.xml" "$work/out/Hall.xml"
check $? "the installed zorta-convert.exe converts the Hall preset byte for byte"

wine "$programs/Uninstall.exe" /S >/dev/null 2>&1; rc=$?
check $rc "the uninstaller runs silently"
wineserver -w
sleep 1
wineserver -w
[ ! -e "$programs" ]; check $? "the uninstaller removes every file and the folder"
[ ! -e "$startmenu/Zorta Preset Converter.lnk" ]; check $? "and the shortcut"
! wine reg query "$key" >/dev/null 2>&1; check $? "and the entry in the installed programs"

echo "$((checks - failures)) passed, $failures failed"
[ $failures -eq 0 ]
