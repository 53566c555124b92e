#!/usr/bin/env bash
# Runs the Windows installer under Wine in a fresh prefix as a user would, silently:
# installs, uses the installed converter, updates while the program runs and after,
# uninstalls while it runs and after, installs into a folder of the user's choice and
# updates it there, takes /D= however it is written, refuses folders it cannot use (with
# the reason) and a second copy, tells read-only files (any it would replace) from a
# running program, reads folders as Windows does (slashes, a long /D=, an empty drive,
# another drive letter for one folder, a % in the name), and checks that nothing is
# left, in %TEMP% either, nor a Wine process of its prefix. Every wait is for a condition, with a
# generous cap.
# usage: windows-installer-test.sh SETUP.exe
set -u
setup=$(realpath "$1")
fixtures="$(cd "$(dirname "$0")/../fixtures" && pwd)"
work=$(mktemp -d)
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
mkdir -p "$HOME"
xvfb=""
source "$(dirname "$0")/../lib/wine-end.sh"
# The prefix's server and programs end before it is removed, however the test ends; a
# Wine process that outlives them fails the test.
finish() {
    local status=$?
    end_wine_prefix "$WINEPREFIX" || { echo "FAIL: a Wine process of the test's prefix outlived the test"; status=1; }
    [ -n "$xvfb" ] && kill "$xvfb" && wait "$xvfb"
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT
trap 'exit 1' INT TERM
checks=0; failures=0
check() { checks=$((checks + 1)); if [ "$1" = 0 ]; then echo "ok: $2"; else echo "FAIL: $2"; failures=$((failures + 1)); fi; }

wineboot --init >/dev/null 2>&1
wineserver -w
user=$(wine cmd /c echo %USERNAME% 2>/dev/null | tr -d '\r')
programs="$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/Zorta Preset Converter"
startmenu="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZortaPresetConverter'
# wait_for SECONDS COMMAND...: polls until COMMAND succeeds; fails after SECONDS.
wait_for() { local end=$((SECONDS + $1)); shift; until "$@"; do [ $SECONDS -ge $end ] && return 1; sleep 0.1; done; }
gone() { [ ! -e "$1" ]; }
# has_entries FOLDER: the folder shows an entry (asked anew at each poll).
has_entries() { [ -n "$(ls "$1" 2>/dev/null)" ]; }
value() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^  */, ""); print }'; }
temp="$WINEPREFIX/drive_c/users/$user/Temp"
[ -d "$temp" ] || temp="$WINEPREFIX/drive_c/users/$user/AppData/Local/Temp"
mkdir -p "$temp"
temp_list() { find "$temp" -mindepth 1 -maxdepth 1 -printf '%f ' | sort; }
temp_before=$(temp_list)
temp_clean() { [ "$(temp_list)" = "$temp_before" ]; }
# winpath PATH: the Unix PATH as Wine names it on drive Z:.
winpath() { local p="Z:$1"; echo "${p//\//\\}"; }
# setup_line TAIL: runs the installer silently with TAIL as written on its command line
# (Wine would quote each argument its own way), from a batch file that cmd runs.
cp "$setup" "$WINEPREFIX/drive_c/zorta-setup.exe"
setup_line() { printf '@C:\\zorta-setup.exe /S %s\r\n' "$1" > "$WINEPREFIX/drive_c/zorta-setup.bat"; wine cmd /c 'C:\zorta-setup.bat'; }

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
value DisplayIcon | grep -c 'ZortaPresetConverter.exe' >/dev/null; check $? "and the icon"

cp "$fixtures/hall.xml" "$work/hall.xml"
wine "$programs/zorta-convert.exe" --output-dir "$(winpath "$work/out")" "$(winpath "$work/hall.xml")" >/dev/null 2>&1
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
wine "$programs/zorta-convert.exe" -o "$(winpath "$work/held")" "$(winpath "$work/big.xml")" >"$work/pipe" 2>/dev/null &
app_pid=$!
wait_for 60 has_entries "$work/held"
kill -0 "$app_pid" 2>/dev/null; check $? "zorta-convert.exe is running"
echo "the old licence" > "$programs/LICENSE.txt"
wine "$setup" /S >/dev/null 2>"$work/update.err"; rc=$?
[ $rc -ne 0 ]; check $? "an update while the program runs fails with a non-zero exit ($rc)"
grep -q "Zorta Preset Converter is running from .*: close it" "$work/update.err"
check $? "and says so on standard error ($(tr -d '\r' < "$work/update.err" | sed -n 1p))"
[ "$(cat "$programs/LICENSE.txt")" = "the old licence" ]; check $? "and replaces no file"

# Uninstalling while it runs: the silent uninstall waits for the real uninstaller and
# returns its refusal; the program stays, and so does its entry.
[ "$(value QuietUninstallString)" = "\"$(value InstallLocation)\\Uninstall.exe\" /S" ]
check $? "the QuietUninstallString is Uninstall.exe /S ($(value QuietUninstallString))"
wine "$programs/Uninstall.exe" /S >/dev/null 2>"$work/uninstall.err"; rc=$?
[ $rc -eq 2 ]; check $? "an uninstall while the program runs exits 2 ($rc)"
grep -q "Zorta Preset Converter is running from .*: close it" "$work/uninstall.err"
check $? "and says so on standard error ($(tr -d '\r' < "$work/uninstall.err" | sed -n 1p))"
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

# Read-only files (as in a folder the user may not change) are not a running program: an
# update and an uninstall check every file they would replace or remove first, change
# nothing, and say what is in the way.
# The programs and the licence are older ones, which an update would replace.
md5() { md5sum < "$1" | cut -d' ' -f1; }
echo "an older build" >> "$programs/ZortaPresetConverter.exe"
echo "an older build" >> "$programs/zorta-convert.exe"
echo "the old licence" > "$programs/LICENSE.txt"
for readonly in "ZortaPresetConverter.exe zorta-convert.exe" LICENSE.txt THIRD-PARTY-NOTICES.txt Uninstall.exe; do
    read -r -a files <<< "$readonly"
    for run in setup Uninstall.exe; do
        before=$(cd "$programs" && for f in *; do printf '%s=%s ' "$f" "$(md5 "$f")"; done)
        (cd "$programs" && chmod 444 "${files[@]}")
        if [ $run = setup ]; then wine "$setup" /S; else wine "$programs/Uninstall.exe" /S; fi >/dev/null 2>"$work/readonly.err"; rc=$?
        wineserver -w
        (cd "$programs" && chmod 644 "${files[@]}")
        [ $rc -eq 2 ] && grep -F "The files in $(value InstallLocation) cannot be changed: they are read-only" "$work/readonly.err" >/dev/null \
            && ! grep -F "close it" "$work/readonly.err" >/dev/null
        check $? "$run with $readonly read-only exits 2 and says the files are read-only ($rc $(tr -d '\r' < "$work/readonly.err" | sed -n 1p))"
        [ "$(cd "$programs" && for f in *; do printf '%s=%s ' "$f" "$(md5 "$f")"; done)" = "$before" ] && wine reg query "$key" >/dev/null 2>&1 \
            && [ -f "$startmenu/Zorta Preset Converter.lnk" ]
        check $? "and changes no file, leaving the entry and the shortcut"
    done
done

#------------------------------------------------------------------------------
wine "$programs/Uninstall.exe" /S >/dev/null 2>&1; rc=$?
check $rc "the uninstaller runs silently"
[ ! -e "$programs/ZortaPresetConverter.exe" ] && [ ! -e "$programs/zorta-convert.exe" ]
check $? "and has removed the programs when it returns"
wait_for 60 gone "$programs"; check $? "the uninstaller removes every file and the folder"
[ ! -e "$startmenu/Zorta Preset Converter.lnk" ]; check $? "and the shortcut"
! wine reg query "$key" >/dev/null 2>&1; check $? "and the entry in the installed programs"
wait_for 60 temp_clean; check $? "and leaves nothing in %TEMP% ($(temp_list))"

#------------------------------------------------------------------------------
# /D= as cmd users type it and programs quote it, and folders written in other ways
# than their plain path: each is installed where Windows puts it, stored in its plain
# form, and the uninstaller there removes the entry and the shortcut too.
forms=('"/D=C:\Apps\Zorta Two" => C:\Apps\Zorta Two'
       '/D="C:\Apps\Zorta Two" => C:\Apps\Zorta Two'
       '/D=C:\Apps\Zorta Two => C:\Apps\Zorta Two'
       '/D=C:\Apps\..\Zorta => C:\Zorta'
       '/D=C:\Zorta. => C:\Zorta'
       '"/D=\\?\C:\Zorta\" => C:\Zorta'
       '"/D=C:\Zorta (b) & c" => C:\Zorta (b) & c'
       '/D=C:/Apps/Zorta => C:\Apps\Zorta'
       '"/D=C:/Apps/Zorta Two/" => C:\Apps\Zorta Two'
       '"/D=C:\100%% Zorta" => C:\100% Zorta'
       '"/D=C:\a%%PATH%%b!c^d" => C:\a%PATH%b!c^d')
# In the batch file that runs the line, %% is a %.
for row in "${forms[@]}"; do
    tail=${row%% => *}; plain=${row#* => }
    folder=${plain#C:\\}; folder="$WINEPREFIX/drive_c/${folder//\\//}"
    setup_line "$tail" >/dev/null 2>"$work/forms.err"; rc=$?
    wineserver -w
    [ $rc -eq 0 ] && [ -f "$folder/ZortaPresetConverter.exe" ] && [ ! -e "$programs" ]
    check $? "$tail installs into $plain ($rc $(tr -d '\r' < "$work/forms.err" | sed -n 1p))"
    [ "$(value InstallLocation)" = "$plain" ]; check $? "and stores $plain ($(value InstallLocation))"
    wine "$plain\\Uninstall.exe" /S >/dev/null 2>&1; rc=$?
    wait_for 60 gone "$folder"; check $? "whose Uninstall.exe removes the folder ($rc)"
    [ ! -e "$startmenu/Zorta Preset Converter.lnk" ] && ! wine reg query "$key" >/dev/null 2>&1
    check $? "and the shortcut and the entry"
    wait_for 60 temp_clean; check $? "and leaves nothing in %TEMP% ($(temp_list))"
done

# A /D= longer than the installer can read is refused, not cut to another folder; one
# that fits is read whole, however far its ".." steps reach.
steps() { local _ out=""; for _ in $(seq 1 "$1"); do out="$out\\x\\.."; done; printf '%s' "$out"; }
for row in "160 0" "250 2"; do
    n=${row% *}; want=${row#* }
    mkdir -p "$WINEPREFIX/drive_c/Z/x"
    setup_line "/D=C:\\Z$(steps "$n")\\Target" >/dev/null 2>"$work/long.err"; rc=$?
    wineserver -w
    if [ "$want" = 0 ]; then
        [ $rc -eq 0 ] && [ -f "$WINEPREFIX/drive_c/Z/Target/ZortaPresetConverter.exe" ] && [ "$(value InstallLocation)" = 'C:\Z\Target' ] \
            && [ "$(cd "$WINEPREFIX/drive_c/Z/x" && printf '%s|' *)" = "*|" ]
        check $? "a /D= of $((n * 5 + 13)) characters installs into the folder it names, C:\\Z\\Target ($rc $(value InstallLocation))"
        wine 'C:\Z\Target\Uninstall.exe' /S >/dev/null 2>&1
        wait_for 60 gone "$WINEPREFIX/drive_c/Z/Target"; check $? "and uninstalls from there"
    else
        [ $rc -eq 2 ] && [ ! -e "$WINEPREFIX/drive_c/Z/Target" ] && [ "$(cd "$WINEPREFIX/drive_c/Z/x" && printf '%s|' *)" = "*|" ] \
            && ! wine reg query "$key" >/dev/null 2>&1 && grep -F "characters long, and this installer reads at most 1023: give a shorter folder after /D=" "$work/long.err" >/dev/null
        check $? "a /D= of $((n * 5 + 13)) characters is refused as too long, installing nothing ($rc $(tr -d '\r' < "$work/long.err" | sed -n 1p))"
    fi
    rm -rf "$WINEPREFIX/drive_c/Z"
done

# A drive whose root is empty (a new stick) is a drive.
mkdir -p "$work/stick"
ln -s "$work/stick" "$WINEPREFIX/dosdevices/e:"
wine "$setup" /S '/D=E:\Zorta' >/dev/null 2>"$work/stick.err"; rc=$?
wineserver -w
[ $rc -eq 0 ] && [ -f "$work/stick/Zorta/ZortaPresetConverter.exe" ]
check $? "/D=E:\\Zorta on an empty drive installs there ($rc $(tr -d '\r' < "$work/stick.err" | sed -n 1p))"
wine 'E:\Zorta\Uninstall.exe' /S >/dev/null 2>&1
wait_for 60 gone "$work/stick/Zorta" && ! wine reg query "$key" >/dev/null 2>&1; check $? "and uninstalls from there"
rm "$WINEPREFIX/dosdevices/e:"

# One folder reached through another drive letter, or through Z:, is the same folder: an
# update there keeps the entry's path, and the uninstaller there removes the entry and
# the shortcut.
ln -s ../drive_c "$WINEPREFIX/dosdevices/y:"
for other in 'Y:\Zorta' "$(winpath "$WINEPREFIX/drive_c/Zorta")"; do
    wine "$setup" /S '/D=C:\Zorta' >/dev/null 2>&1; wineserver -w
    echo "the old licence" > "$WINEPREFIX/drive_c/Zorta/LICENSE.txt"
    wine "$setup" /S "/D=$other" >/dev/null 2>"$work/alias.err"; rc=$?
    wineserver -w
    [ $rc -eq 0 ] && cmp -s "$WINEPREFIX/drive_c/Zorta/LICENSE.txt" "$(dirname "$0")/../../LICENSE" && [ "$(value InstallLocation)" = 'C:\Zorta' ]
    check $? "an update into $other, which is C:\\Zorta, updates it and keeps C:\\Zorta as its place ($rc $(value InstallLocation) $(tr -d '\r' < "$work/alias.err" | sed -n 1p))"
    wine "$other\\Uninstall.exe" /S >/dev/null 2>&1; rc=$?
    wait_for 60 gone "$WINEPREFIX/drive_c/Zorta"; check $? "$other\\Uninstall.exe removes the folder ($rc)"
    [ ! -e "$startmenu/Zorta Preset Converter.lnk" ] && ! wine reg query "$key" >/dev/null 2>&1
    check $? "and the entry and the shortcut of C:\\Zorta"
done
rm "$WINEPREFIX/dosdevices/y:"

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

# An update into another folder is refused, as docs/windows.md says: the second copy would
# share the first one's entry.
wine "$setup" /S '/D=C:\Other\Zorta' >/dev/null 2>"$work/other.err"; rc=$?
[ $rc -ne 0 ]; check $? "installing into another folder while a copy is installed fails ($rc)"
grep -q 'Zorta Preset Converter is already installed in C:\\Custom\\Zorta' "$work/other.err"
check $? "and says where it is installed ($(tr -d '\r' < "$work/other.err" | sed -n 1p))"
[ ! -e "$WINEPREFIX/drive_c/Other" ] && [ "$(value InstallLocation)" = 'C:\Custom\Zorta' ]
check $? "and installs nothing, leaving the entry to the installed copy"

# A copy without the entry (left by an older installer) never removes the entry or the
# shortcut of the copy that has them.
cp -r "$custom" "$WINEPREFIX/drive_c/Stale"
wine 'C:\Stale\Uninstall.exe' /S >/dev/null 2>&1; rc=$?
wait_for 60 gone "$WINEPREFIX/drive_c/Stale"; check $? "the copy without an entry uninstalls ($rc)"
[ "$(value InstallLocation)" = 'C:\Custom\Zorta' ] && [ -f "$startmenu/Zorta Preset Converter.lnk" ]
check $? "and leaves the entry and the shortcut of C:\\Custom\\Zorta"

wine "$custom/Uninstall.exe" /S >/dev/null 2>&1
wait_for 60 gone "$custom"
[ ! -e "$custom" ] && ! wine reg query "$key" >/dev/null 2>&1; check $? "and uninstalling removes that copy and its entry"

#------------------------------------------------------------------------------
# A /D= folder that cannot be used fails with its own reason and installs nothing anywhere.
echo "a file" > "$WINEPREFIX/drive_c/afile"
unusable=('/D=Q:\Zorta => The folder Q:\Zorta cannot be used: the drive Q: does not exist.'
          '"/D=C:\afile\Zorta Two" => The folder C:\afile\Zorta Two cannot be used: C:\afile is a file, not a folder.'
          '"/D=Zorta Two" => The folder Zorta Two cannot be used: it is not a full path'
          '"/D=C:\Zor|ta" => The folder C:\Zor|ta cannot be used: it holds |, which Windows does not allow in a name.'
          '/D= => cannot be used: no folder was given after /D=.')
if [ "$(id -u)" != 0 ]; then   # root writes into a read-only folder all the same
    mkdir -p "$WINEPREFIX/drive_c/ReadOnly"; chmod 555 "$WINEPREFIX/drive_c/ReadOnly"
    unusable+=('/D=C:\ReadOnly\Zorta => The folder C:\ReadOnly\Zorta cannot be used: it cannot be created or written to.')
fi
for row in "${unusable[@]}"; do
    tail=${row%% => *}; reason=${row#* => }
    setup_line "$tail" >/dev/null 2>"$work/unusable.err"; rc=$?
    [ $rc -eq 2 ]; check $? "$tail fails with exit 2 ($rc)"
    grep -F "$reason" "$work/unusable.err" >/dev/null
    check $? "and gives the reason ($(tr -d '\r' < "$work/unusable.err" | sed -n 1p))"
    [ ! -e "$programs" ] && [ ! -e "$WINEPREFIX/drive_c/Zorta" ] && ! wine reg query "$key" >/dev/null 2>&1
    check $? "and installs nothing elsewhere"
done

#------------------------------------------------------------------------------
# Setup and uninstall run interactively while the program runs, then Cancel in the
# close-it box: the last page says that nothing was changed, and nothing was. The
# windows need a display, and a Wine server started without one gives them none.
wineserver -k; wineserver -w
for n in $(seq "${ZORTA_FIRST_DISPLAY:-90}" 190); do [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ] && break; done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
export DISPLAY=":$n"
wait_for 10 xdpyinfo >/dev/null 2>&1; check $? "Xvfb runs on $DISPLAY"
wine "$setup" /S >/dev/null 2>&1; check $? "the installer runs silently again"
exec 3<>"$work/pipe"
wine "$programs/zorta-convert.exe" -o "$(winpath "$work/held2")" "$(winpath "$work/big.xml")" >"$work/pipe" 2>/dev/null &
app_pid=$!
wait_for 60 has_entries "$work/held2"
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | sed -n 1p; }
shown() { [ -n "$(window "$1")" ]; }
for run in Setup Uninstall; do
    if [ $run = Setup ]; then wine "$setup" >/dev/null 2>&1 & else wine "$programs/Uninstall.exe" >/dev/null 2>&1 & fi
    pid=$!
    # The first page (folder, or confirmation) goes on with Return; then the close-it box.
    wait_for 60 shown "^Zorta Preset Converter $run: " && xdotool windowfocus --sync "$(window "^Zorta Preset Converter $run: ")" key Return
    wait_for 60 shown "^Zorta Preset Converter $run\$"; check $? "$run while the program runs shows the close-it box"
    xdotool windowfocus --sync "$(window "^Zorta Preset Converter $run\$")" key Escape
    wait_for 60 shown "^Zorta Preset Converter $run: Nothing was changed\$"
    check $? "after Cancel the last page is titled \"$run: Nothing was changed\""
    xdotool windowfocus --sync "$(window "^Zorta Preset Converter $run: ")" key Return
    wait_for 60 bash -c "! kill -0 $pid 2>/dev/null"; wait $pid; rc=$?
    [ $rc -eq 2 ] && [ -f "$programs/ZortaPresetConverter.exe" ] && [ -f "$programs/Uninstall.exe" ] && wine reg query "$key" >/dev/null 2>&1
    check $? "and it exits 2 ($rc), leaving the program and its entry"
done
kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null
exec 3<&-
wine "$programs/Uninstall.exe" /S >/dev/null 2>&1; wait_for 60 gone "$programs" && wait_for 60 temp_clean
check $? "then the uninstall runs, and leaves nothing in %TEMP% ($(temp_list))"

# Through its pages: a /D= with forward slashes is the folder the pages install into;
# one too long to read is refused in a box before any page, and nothing is installed.
wine "$setup" '/D=C:/Apps/Paged' >/dev/null 2>&1 &
pid=$!
wait_for 60 shown "^Zorta Preset Converter Setup: " && xdotool windowfocus --sync "$(window "^Zorta Preset Converter Setup: ")" key Return
wait_for 120 shown "^Zorta Preset Converter Setup: Completed\$"; check $? "through its pages, /D=C:/Apps/Paged installs to the end"
xdotool windowfocus --sync "$(window "^Zorta Preset Converter Setup: ")" key Return
wait_for 60 bash -c "! kill -0 $pid 2>/dev/null"; wait $pid; rc=$?
[ $rc -eq 0 ] && [ -f "$WINEPREFIX/drive_c/Apps/Paged/ZortaPresetConverter.exe" ] && [ "$(value InstallLocation)" = 'C:\Apps\Paged' ]
check $? "into C:\\Apps\\Paged ($rc $(value InstallLocation))"
wine 'C:\Apps\Paged\Uninstall.exe' /S >/dev/null 2>&1; wait_for 60 gone "$WINEPREFIX/drive_c/Apps/Paged"
check $? "which its uninstaller removes"
mkdir -p "$WINEPREFIX/drive_c/Z/x"
wine "$setup" "/D=C:\\Z$(steps 250)\\Target" >/dev/null 2>&1 &
pid=$!
wait_for 60 shown "^Zorta Preset Converter Setup\$"; check $? "through its pages, a /D= too long to read is refused in a box"
xdotool windowfocus --sync "$(window "^Zorta Preset Converter Setup\$")" key Return
wait_for 60 bash -c "! kill -0 $pid 2>/dev/null"; wait $pid; rc=$?
[ $rc -eq 2 ] && [ ! -e "$WINEPREFIX/drive_c/Z/Target" ] && [ "$(cd "$WINEPREFIX/drive_c/Z/x" && printf '%s|' *)" = "*|" ] && ! wine reg query "$key" >/dev/null 2>&1
check $? "and once it is closed, the installer exits 2 having installed nothing ($rc)"

echo "$((checks - failures)) passed, $failures failed"
[ $failures -eq 0 ]
