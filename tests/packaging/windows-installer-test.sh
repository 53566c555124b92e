#!/usr/bin/env bash
# Runs the Windows installer under Wine in a fresh prefix as a user would, silently:
# installs, uses the installed converter, updates while the program runs and after,
# uninstalls while it runs and after, installs into a folder of the user's choice and
# updates it there, and checks that nothing is left.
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
for notice in "JUCE framework" libpng libjpeg-turbo zlib "MinGW-w64 runtime and winpthreads" "GCC Runtime Library Exception"; do
    grep -q "$notice" "$programs/THIRD-PARTY-NOTICES.txt"
    check $? "THIRD-PARTY-NOTICES.txt beside the programs gives the notice of $notice"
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

#------------------------------------------------------------------------------
# An update while the program runs: it fails, says why, and changes nothing. The
# running program is zorta-convert.exe, held mid-run by a pipe that nobody reads (the
# window program needs a display).
awk 'BEGIN { print "<?xml version=\"1.0\"?><VelmontReverbBank><info creator=\"Velmont Reverb\"/><programs>";
             for (i = 1; i <= 2000; i++) printf "<program><name value=\"P%d\"/></program>\n", i;
             print "</programs></VelmontReverbBank>" }' > "$work/big.xml"
mkfifo "$work/pipe"
exec 3<>"$work/pipe"
wine "$programs/zorta-convert.exe" -o 'Z:'"$(echo "$work/held" | tr / '\\')" 'Z:'"$(echo "$work/big.xml" | tr / '\\')" >"$work/pipe" 2>/dev/null &
app_pid=$!
for i in $(seq 1 60); do [ -n "$(ls "$work/held" 2>/dev/null)" ] && break; sleep 0.5; done
sleep 2
kill -0 "$app_pid" 2>/dev/null; check $? "zorta-convert.exe is running"
echo "the old licence" > "$programs/LICENSE.txt"
wine "$setup" /S >/dev/null 2>"$work/update.err"; rc=$?
[ $rc -ne 0 ]; check $? "an update while the program runs fails with a non-zero exit ($rc)"
grep -q "Zorta Preset Converter is running from .*: close it" "$work/update.err"
check $? "and says so on standard error ($(tr -d '\r' < "$work/update.err" | head -1))"
[ "$(cat "$programs/LICENSE.txt")" = "the old licence" ]; check $? "and replaces no file"

# Uninstalling while it runs: the program stays, and so does its entry.
wine "$programs/Uninstall.exe" /S >/dev/null 2>&1
wineserver -w & waiter=$!; sleep 5; kill $waiter 2>/dev/null
[ -f "$programs/ZortaPresetConverter.exe" ] && [ -f "$programs/Uninstall.exe" ]
check $? "an uninstall while the program runs leaves the program and its uninstaller"
wine reg query "$key" >/dev/null 2>&1; check $? "and the entry in the installed programs"

kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null
exec 3<&-
wineserver -w
wine "$setup" /S >/dev/null 2>&1; rc=$?
wineserver -w
check $rc "once the program is closed, the update runs"
cmp -s "$programs/LICENSE.txt" "$(dirname "$0")/../../LICENSE"; check $? "and replaces every file"

#------------------------------------------------------------------------------
wine "$programs/Uninstall.exe" /S >/dev/null 2>&1; rc=$?
check $rc "the uninstaller runs silently"
wineserver -w
sleep 1
wineserver -w
[ ! -e "$programs" ]; check $? "the uninstaller removes every file and the folder"
[ ! -e "$startmenu/Zorta Preset Converter.lnk" ]; check $? "and the shortcut"
! wine reg query "$key" >/dev/null 2>&1; check $? "and the entry in the installed programs"

#------------------------------------------------------------------------------
# A folder of the user's choice is remembered: a later update goes there, not to the default.
custom="$WINEPREFIX/drive_c/Custom/Zorta"
wine "$setup" /S '/D=C:\Custom\Zorta' >/dev/null 2>&1; rc=$?
wineserver -w
[ $rc -eq 0 ] && [ -f "$custom/ZortaPresetConverter.exe" ]; check $? "/D= installs into C:\\Custom\\Zorta"
echo "the old licence" > "$custom/LICENSE.txt"
wine "$setup" /S >/dev/null 2>&1; rc=$?
wineserver -w
[ $rc -eq 0 ] && cmp -s "$custom/LICENSE.txt" "$(dirname "$0")/../../LICENSE"; check $? "a later update replaces the files in C:\\Custom\\Zorta"
[ ! -e "$programs" ]; check $? "and puts no second copy into the default folder"
[ "$(value InstallLocation)" = 'C:\Custom\Zorta' ]; check $? "the installed programs point at C:\\Custom\\Zorta"
wine "$custom/Uninstall.exe" /S >/dev/null 2>&1
wineserver -w; sleep 1; wineserver -w
[ ! -e "$custom" ] && ! wine reg query "$key" >/dev/null 2>&1; check $? "and uninstalling removes that copy and its entry"

echo "$((checks - failures)) passed, $failures failed"
[ $failures -eq 0 ]
