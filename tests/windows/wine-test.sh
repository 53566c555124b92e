#!/usr/bin/env bash
# The Windows executables under Wine: the command-line converter's output and streams,
# the executable resources, and the window application in a real window under Xvfb.
#
# usage: wine-test.sh ZORTA_CONVERT_EXE APP_EXE SCREENSHOT_FOLDER [LINUX_ZORTA_CONVERT]
set -u
convert_exe=$(realpath "$1")
app_exe=$(realpath "$2")
shots=$3
linux_convert=${4:-}
mkdir -p "$shots"

here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../fixtures"
source "$here/../lib/wine-prefix.sh"
source "$here/../lib/folder-entries.sh"

run() { DISPLAY='' wine "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }   # Wine prints CRLF

#------------------------------------------------------------------------------
echo "== zorta-convert.exe"
cp "$fixtures/hall.xml" "$work/hall.xml"
printf 'not a preset' > "$work/broken.xml"

out=$(run "$convert_exe" "$(winepath -w "$work/hall.xml")" 2>"$work/err"); status=$?
check $status "a good preset converts with exit status 0"
case "$out" in
    *'\Documents\Kavrel\Velmont Reverb 2\User Presets\Converted\Hall.xml') check 0 "the preset goes to Documents\\Kavrel\\Velmont Reverb 2\\User Presets\\Converted ($out)" ;;
    *) check 1 "the preset goes to the user's Documents folder (printed: $out)" ;;
esac
written=$(winepath -u "$out" 2>/dev/null)
cmp -s "$fixtures/Hall-converted.xml" "$written"
check $? "Hall.xml is byte-identical to the Linux build's"

out=$(run "$convert_exe" --output-dir "$(winepath -w "$work/out")" "$(winepath -w "$work/broken.xml")" "$(winepath -w "$work/hall.xml")" 2>"$work/err"); status=$?
[ $status -eq 1 ]; check $? "a rejected file makes the exit status 1 (got $status)"
grep -q 'broken.xml: Invalid file: This is not an Kavrel preset file! Please verify that you supplied the correct file' "$work/err"
check $? "the rejection is reported on standard error"
[ -f "$work/out/Hall.xml" ]; check $? "the other file is still converted"

# Reserved device names become ordinary files.
sed 's/"Hall"/"CON"/' "$fixtures/hall.xml" > "$work/device-con.xml"
sed 's/"Hall"/"lpt1.old"/' "$fixtures/hall.xml" > "$work/device-lpt.xml"
out=$(run "$convert_exe" --output-dir "$(winepath -w "$work/devices")" "$(winepath -w "$work/device-con.xml")" "$(winepath -w "$work/device-lpt.xml")"); status=$?
[ $status -eq 0 ] && cmp -s "$fixtures/Hall-converted.xml" "$work/devices/CON_.xml" && cmp -s "$fixtures/Hall-converted.xml" "$work/devices/lpt1_.old.xml"
check $? "programs named CON and lpt1.old are written as ordinary files"

# A PATH the system cannot open is reported with the system's own reason, not converted.
for typed in "$(winepath -w "$work/missing.xml")" "$(winepath -w "$work/hall.xml")\\"; do
    out=$(run "$convert_exe" --output-dir "$(winepath -w "$work/refused")" "$typed" 2>"$work/err"); status=$?
    err=$(tr -d '\r' < "$work/err"); reason=${err#"$typed: "}
    [ $status -eq 1 ] && [ -z "$out" ] && [ "$reason" != "$err" ] && [ -n "$reason" ] && [ ! -e "$work/refused" ]
    check $? "$typed is refused with the system's reason ($err)"
done

if [ -n "$linux_convert" ] && [ -x "$linux_convert" ]; then
    "$linux_convert" --output-dir "$work/linux" "$fixtures/varied.xml" >/dev/null
    run "$convert_exe" --output-dir "$(winepath -w "$work/windows")" "$(winepath -w "$fixtures/varied.xml")" >/dev/null
    diff -r "$work/linux" "$work/windows" >/dev/null && [ "$(entries "$work/windows")" -gt 0 ]
    check $? "a bank of varied values converts to the same bytes as with the Linux build"

    bash "$here/rule-sweep.sh" "$work/sweep.xml"
    "$linux_convert" --output-dir "$work/sweep-linux" "$work/sweep.xml" >/dev/null
    run "$convert_exe" --output-dir "$(winepath -w "$work/sweep-windows")" "$(winepath -w "$work/sweep.xml")" >/dev/null
    diff -r "$work/sweep-linux" "$work/sweep-windows" >/dev/null && [ "$(entries "$work/sweep-windows")" -eq 25 ]
    check $? "every rule at 10,001 positions from 0.0000 to 1.0000 and at 2,000 random floats converts to the same bytes as with the Linux build"
fi

#------------------------------------------------------------------------------
echo "== names beyond the code page"
# Wine hands the command line over in UTF-16 when the Linux side speaks UTF-8; no
# Windows code page spells all of these letters at once.
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
name="dev ü ж 日本.xml"
cp "$fixtures/hall.xml" "$work/$name"
out=$(LC_ALL=C.UTF-8 run "$convert_exe" -o "$(winpath "$work/Ausgabe ß 音")" "$(winpath "$work/$name")" 2>"$work/err"); status=$?
check $status "a preset named \"$name\" converts ($(cat "$work/err"))"
[ "$out" = "$(winpath "$work/Ausgabe ß 音")\Hall.xml" ]
check $? "its path reaches a pipe in UTF-8 (printed: $out)"
cmp -s "$fixtures/Hall-converted.xml" "$work/Ausgabe ß 音/Hall.xml"; check $? "into the folder of that name"
mkdir -p "$work/Ordner ж"; cp "$fixtures/hall.xml" "$work/Ordner ж/$name"
out=$(LC_ALL=C.UTF-8 run "$convert_exe" -o "$(winpath "$work/von Ordner")" "$(winpath "$work/Ordner ж")" 2>"$work/err"); status=$?
[ $status -eq 0 ] && [ -f "$work/von Ordner/Hall.xml" ]; check $? "and so does a folder of such names ($(cat "$work/err"))"

#------------------------------------------------------------------------------
echo "== reasons in one line"
out=$(run "$convert_exe" -o "$(winpath "$work/x")\\a?b" "$(winpath "$work/hall.xml")" 2>"$work/err"); status=$?
[ $status -eq 1 ]; check $? "an output folder that cannot be made fails the run (exit $status)"
[ "$(tr -d '\r' < "$work/err" | wc -l)" -eq 1 ]; check $? "with one line on standard error ($(cat "$work/err"))"
grep -q 'cannot create the folder' "$work/err"; check $? "which says the folder could not be created"

#------------------------------------------------------------------------------
echo "== after a crash of the whole system"
awk 'BEGIN { print "<?xml version=\"1.0\"?><VelmontReverbBank><info creator=\"Velmont Reverb\"/><programs>";
             for (i = 1; i <= 12000; i++) printf "<program><name value=\"P%d\"/></program>\n", i;
             print "</programs></VelmontReverbBank>" }' > "$work/bank12000.xml"
crashed="$work/crashed"
# A server of our own, to stop like a power cut: killed, it closes no handle and deletes
# nothing on close, and its processes end with it.
wineserver -k 2>/dev/null; wineserver -w
wineserver -f -p >/dev/null 2>&1 &
server=$!
listening() { find "/proc/$server/fd" -lname 'socket:*' 2>/dev/null | grep -c . >/dev/null; }
wait_until 30 listening; check $? "a Wine server of the test's own listens on its socket"
DISPLAY='' wine "$convert_exe" -o "$(winpath "$crashed")" "$(winpath "$work/bank12000.xml")" >/dev/null 2>&1 &
writer=$!
for _ in $(seq 1 600); do [ "$(entries "$crashed" '*.tmp')" -gt 0 ] && break; sleep 0.05; done
attributes=$(DISPLAY='' wine cmd /c attrib "$(winpath "$crashed")\\.zorta-convert-*" 2>/dev/null | tr -d '\r')
# Its processes stop with it: a converter whose writer thread waits on the dead server
# would otherwise wait for ever.
kill -9 "$server" "$writer" 2>/dev/null; wait "$server" "$writer" 2>/dev/null
# The server's programs outlive it, waiting on it for ever.
end_wine_orphans "$WINEPREFIX"; check $? "the programs of the killed server are ended"
left=$(entries "$crashed" '.zorta-convert-*')
[ "$left" -gt 1 ] && [ "$(entries "$crashed" '*.lock')" -gt 0 ]
check $? "the system stopped mid-bank leaves temporaries and the lock ($left files)"
# The lock is hidden. Temporaries are created without the attribute (Wine still shows
# every name that starts with a dot as hidden), so no preset needs a call to be shown.
[ "$(echo "$attributes" | grep '^A *H ' | grep -c '\.lock$')" -eq 1 ]
check $? "the lock is hidden ($(echo "$attributes" | grep -c '\.lock$') lock)"
DISPLAY='' wineboot >/dev/null 2>&1
run "$convert_exe" -o "$(winpath "$crashed")" "$(winpath "$work/hall.xml")" >/dev/null 2>&1; status=$?
check $status "the next conversion into that folder runs"
[ "$(entries "$crashed" '.zorta-convert-*')" -eq 0 ]; check $? "and removes what the dead writer left"
cmp -s "$fixtures/Hall-converted.xml" "$crashed/Hall.xml"
check $? "and writes its own presets"
presets=$(DISPLAY='' wine cmd /c attrib "$(winpath "$crashed")\\*.xml" 2>/dev/null | tr -d '\r')
[ "$(echo "$presets" | grep -c 'Hall\.xml$')" -eq 1 ] && [ "$(echo "$presets" | grep -c '^A *H ')" -eq 0 ]
check $? "and no preset is hidden ($(echo "$presets" | grep -c '\.xml$') presets)"

# A live writer, held mid-bank by a pipe that nobody reads: another conversion into its
# folder leaves its lock alone, and it finishes its bank.
live="$work/live"
mkfifo "$work/pipe"
exec 3<>"$work/pipe"
DISPLAY='' wine "$convert_exe" -o "$(winpath "$live")" "$(winpath "$work/bank12000.xml")" >"$work/pipe" 2>/dev/null &
writer=$!
# Held: its lock is there and, its output pipe full, no preset has come for ten polls.
last_count=-1 same_count=0
held()
{
    local n
    n=$(entries "$live" 'P[0-9]*.xml')
    if [ "$n" -eq "$last_count" ]; then same_count=$((same_count + 1)); else same_count=0; last_count=$n; fi
    [ "$n" -gt 0 ] && [ $same_count -ge 10 ] && [ "$(entries "$live" '*.lock')" -gt 0 ]
}
wait_until 120 held; check $? "the writer is held mid-bank by its pipe ($last_count presets written)"
run "$convert_exe" -o "$(winpath "$live")" "$(winpath "$work/hall.xml")" >/dev/null 2>&1
[ "$(entries "$live" '*.lock')" -gt 0 ]; check $? "another conversion leaves a live writer's lock alone"
cat <&3 >/dev/null &
drain=$!
wait "$writer"; status=$?
kill "$drain" 2>/dev/null; wait "$drain" 2>/dev/null; exec 3<&-
[ $status -eq 0 ] && [ "$(entries "$live" 'P[0-9]*.xml')" -eq 12000 ]
check $? "and that writer finishes every preset (exit $status, $(entries "$live" 'P[0-9]*.xml') presets)"

#------------------------------------------------------------------------------
echo "== the Documents folder as the system defines it"
user=$(DISPLAY='' wine cmd /c echo %USERNAME% 2>/dev/null | tr -d '\r')
documents="$WINEPREFIX/drive_c/users/$user/Documents"
rm -rf "$documents"
out=$(cd "$work" && run "$convert_exe" "$(winpath "$work/hall.xml")" 2>"$work/err"); status=$?
case "$out" in
    *'\Documents\Kavrel\Velmont Reverb 2\User Presets\Converted\Hall.xml') check $status "without a Documents folder the system makes one and the preset goes there ($out)" ;;
    *) check 1 "without a Documents folder the system makes one and the preset goes there (printed: $out, $(cat "$work/err"))" ;;
esac
[ ! -e "/Kavrel" ] && [ ! -e "$WINEPREFIX/drive_c/Kavrel" ] && [ ! -e "$work/Kavrel" ]
check $? "nothing goes to a drive's root or the working folder"
rm -rf "$documents"; printf 'not a folder' > "$documents"
out=$(cd "$work" && run "$convert_exe" "$(winpath "$work/hall.xml")" 2>"$work/err"); status=$?
[ $status -eq 1 ] && [ -z "$out" ] && [ "$(tr -d '\r' < "$work/err" | wc -l)" -eq 1 ]
check $? "where no Documents folder can be made: exit 1 and one line ($(cat "$work/err"))"
[ ! -e "/Kavrel" ] && [ ! -e "$WINEPREFIX/drive_c/Kavrel" ] && [ ! -e "$work/Kavrel" ] && [ "$(cat "$documents")" = 'not a folder' ]
check $? "and nothing is written"
rm -f "$documents"

#------------------------------------------------------------------------------
echo "== executable resources"
resources=$(wrestool -l "$app_exe")
for name in IDI_ICON1 IDI_ICON2; do
    grep -q "type=group_icon" <<<"$resources" && grep -q "name='$name'" <<<"$resources"
    check $? "icon group $name is there"
    wrestool -x --type=14 --name="$name" "$app_exe" > "$work/$name.group" 2>/dev/null
done
cmp -s "$work/IDI_ICON1.group" "$work/IDI_ICON2.group"; check $? "the two icon groups are identical"
wrestool -x --type=group_icon --name=IDI_ICON1 "$app_exe" -o "$work/IDI_ICON1.ico" 2>/dev/null
sizes=$(icotool -l "$work/IDI_ICON1.ico" 2>/dev/null | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | tr '\n' ' ')
[ "$sizes" = "16 32 48 256 " ]; check $? "the icon holds 16, 32, 48 and 256 pixel images ($sizes)"
png_images=0
for id in $(echo "$resources" | sed -n "s/.*--type=3 --name=\([0-9]*\) .*/\1/p"); do
    wrestool -x --raw --type=3 --name="$id" "$app_exe" >"$work/image"
    [ "$(head -c 4 "$work/image" | od -An -c | tr -d ' ')" = '211PNG' ] && png_images=$((png_images + 1))
done
[ $png_images -eq 2 ]; check $? "the 256 pixel image of each group is a PNG, the others bitmaps"

for exe in "$app_exe" "$convert_exe"; do
    file=$(basename "$exe")
    version=$(wrestool -x --raw --type=16 --name=1 "$exe" | strings -el | tr '\n' '|')
    for pair in "CompanyName|Kavrel" "FileDescription|Zorta Preset Converter" "FileVersion|1.0.1" \
                "ProductName|Zorta Preset Converter" "ProductVersion|1.0.1"; do
        case "$version" in *"$pair|"*) check 0 "$file version block: $pair" ;; *) check 1 "$file version block: $pair (got $version)" ;; esac
    done
    manifest=$(wrestool -x --raw --type=24 --name=1 "$exe")
    grep -q 'level="asInvoker"' <<<"$manifest"; check $? "$file: the manifest asks for asInvoker"
    grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest"
    check $? "$file: the manifest depends on Common-Controls 6.0.0.0"
    grep -q "<ws2:longPathAware>true</ws2:longPathAware>" <<<"$manifest"; check $? "$file: the manifest declares long-path awareness"
done

#------------------------------------------------------------------------------
echo "== the window"
# The steps above ran Wine without a display. A server of theirs still alive would give
# the window program no display driver, so it starts from a server of its own.
wineserver -k 2>/dev/null; wineserver -w
DISPLAY='' timeout 120 wine "$app_exe" >/dev/null 2>"$work/no-display.err"; status=$?
err=$(tr -d '\r' < "$work/no-display.err")
wineserver -k 2>/dev/null; wineserver -w
[ $status -eq 1 ] && grep -q '^Zorta Preset Converter: the window cannot be opened: no display was found$' <<<"$err"
check $? "without a display: exit 1 and the reason on standard error (exit $status: $err)"
start_x_session

# As root, reading ignores file permissions. The window program, and with it the Wine
# server it starts (which opens the files), run without that power, as a user's would,
# so that a file without read permission cannot be read; the Linux command line that
# the window's presets are compared with runs the same way.
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv "--bounding-set=-dac_override,-dac_read_search")
"${as_user[@]}" wine "$app_exe" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
wait_until 60 bash -c "xdotool search --onlyvisible --name '^Zorta Preset Converter\$' | grep -c . >/dev/null"
check $? "the window titled \"Zorta Preset Converter\" opens"
wid=$(xdotool search --onlyvisible --name '^Zorta Preset Converter$' | sed -n 1p)

# Sets X Y WIDTH HEIGHT to where the window's content is.
locate() { eval "$(xdotool getwindowgeometry --shell "$wid")"; }

# The panel is drawn, and the window stood still while it was taken: the white button
# face sits where the layout puts it.
button_face()   # button_face [SCREENSHOT]
{
    local before shot=${1:-$shots/windows-window.png}
    locate; before="$X $Y $WIDTH $HEIGHT"
    import -window root "$shot" 2>/dev/null || return 1
    locate; [ "$X $Y $WIDTH $HEIGHT" = "$before" ] || return 1
    pixel=$(convert "$shot" -format "%[pixel:p{$((X + 230 * WIDTH / 510)),$((Y + 214 * WIDTH / 510))}]" info:)
    case "$pixel" in white|"srgb(255,255,255)"|"srgb(254,254,254)") ;; *) return 1 ;; esac
}
if [ -n "$wid" ]; then
    pixel=none
    wait_until 60 button_face; check $? "the panel's button is drawn (pixel $pixel)"

    # A library dragged onto the window, with the Linux build's drag tool: the window
    # answers while it converts, and one box sums it up.
    dropper="$(dirname "$linux_convert")/../tests/xdnd-drop"
    visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | sed -n 1p; }
    has_visible() { [ -n "$(visible "$1")" ]; }
    no_visible() { [ -z "$(visible "$1")" ]; }
    if [ -n "$linux_convert" ] && [ -x "$dropper" ]; then
        source "$here/../lib/preset-library.sh"
        lib="$work/My Presets"
        write_library "$lib"
        "${as_user[@]}" "$linux_convert" -r -o "$work/by-linux/My Presets" "$lib" > /dev/null 2>&1
        documents="$WINEPREFIX/drive_c/users/$user/Documents"
        library_out="$documents/Kavrel/Velmont Reverb 2/User Presets/Converted/My Presets"

        # The band of the panel where the progress is drawn, cut from a screenshot.
        band()   # band FILE
        {
            import -window root "$1" 2>/dev/null || return 1
            locate
            # Without the folder button, which stands in the band while no run goes, nor
            # the line below it that says where the last run's presets went: the
            # progress's first line and its bar are what is left.
            convert "$1" -crop "${WIDTH}x$((54 * WIDTH / 510))+$X+$((Y + 238 * WIDTH / 510))" +repage \
                    -fill black -draw "rectangle $((200 * WIDTH / 510)),0 $((310 * WIDTH / 510)),$((30 * WIDTH / 510))" \
                    -draw "rectangle 0,$((30 * WIDTH / 510)) $WIDTH,$((54 * WIDTH / 510))" "$1"
        }
        # Its white pixels: text and bar.
        ink() { convert "$1" -colorspace gray -threshold 90% -format '%[fx:round(mean*w*h)]' info:; }
        # Every wait below also looks out for a window marked as not responding.
        hung=0
        answering() { xdotool search --name 'Not Responding|Not responding' 2>/dev/null | grep -c . >/dev/null && hung=1; "$@"; }

        band "$work/band-idle.png"; idle_ink=$(ink "$work/band-idle.png")
        locate
        "$dropper" "$wid" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) "$lib"
        check $? "the window takes the drop of a folder"
        progress_shown() { band "$work/band.png" && shown_ink=$(ink "$work/band.png") && [ "$shown_ink" -gt $((idle_ink + 200)) ]; }
        shown_ink=0
        wait_until 120 answering progress_shown
        check $? "the progress shows in the panel while the library converts ($shown_ink white pixels in its band, $idle_ink before)"
        import -window root "$work/progress.png"; locate
        convert "$work/progress.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/windows-library-progress.png"

        # Moved and made larger meanwhile, the window is drawn anew at its new size: the
        # arrow's middle is white where the larger layout puts it, and the progress shows.
        before="$X $Y"
        xdotool windowmove "$wid" 40 60
        moved() { locate; [ "$X $Y" != "$before" ]; }
        wait_until 20 answering moved; check $? "the window moves while it works (from $before to $X $Y)"
        old_width=$WIDTH
        xdotool windowsize "$wid" $((WIDTH * 5 / 4)) $((HEIGHT * 5 / 4))
        redrawn()
        {
            local shot="$work/resized.png"
            import -window root "$shot" 2>/dev/null || return 1
            locate
            [ "$WIDTH" -gt "$old_width" ] || return 1
            arrow=$(convert "$shot" -format "%[pixel:p{$((X + 255 * WIDTH / 510)),$((Y + 105 * WIDTH / 510))}]" info:)
            case "$arrow" in white|"srgb(255,255,255)"|"srgb(254,254,254)") ;; *) return 1 ;; esac
            band "$work/band.png" && [ "$(ink "$work/band.png")" -gt $((idle_ink + 200)) ]
        }
        arrow=none
        wait_until 30 answering redrawn
        check $? "made larger while it works, it is drawn anew at its new size (${WIDTH}x$HEIGHT, arrow $arrow)"
        cp "$work/resized.png" "$shots/windows-library-resized.png"
        band "$work/band-1.png"
        advanced() { band "$work/band-2.png" && ! compare -metric AE "$work/band-1.png" "$work/band-2.png" /dev/null; }
        wait_until 60 answering advanced
        check $? "the progress is drawn anew as files are done"

        wait_until 300 answering has_visible '^Folder converted$'
        check $? "one \"Folder converted\" box sums the library up"
        import -window root "$shots/windows-library-summary.png"
        diff -r "$work/by-linux/My Presets" "$library_out" > "$work/library.diff"
        check $? "every preset is byte for byte what the Linux build's zorta-convert -r writes ($(wc -l < "$work/library.diff") lines differ)"
        presets=$(find "$library_out" -name '*.xml' | wc -l)
        [ "$presets" -eq 9980 ] && [ -z "$(find "$library_out" -name 'G15 F004*')" ]
        check $? "9980 presets from the 1996 preset files: none from the file without read permission ($presets presets)"
        close_summary() {
            local box
            box=$(visible '^Folder converted$')
            [ -n "$box" ] || return 0
            xdotool windowactivate --sync "$box" >/dev/null 2>&1; xdotool key Return
            wait_until 10 no_visible '^Folder converted$'
        }
        close_summary
        check $? "OK closes the summary"
        # Done, the panel is drawn as before the drop: no progress, the button white again.
        idle_again() { band "$work/band.png" && done_ink=$(ink "$work/band.png") && [ "$done_ink" -le $((idle_ink + 20)) ] && button_face "$work/done.png"; }
        done_ink=none
        wait_until 20 answering idle_again
        check $? "once the library is done, the progress goes from the panel and the button is white again (pixel $pixel; $done_ink white pixels in the band, $idle_ink before)"
        cp "$work/band-idle.png" "$shots/windows-band-idle.png"; cp "$work/band.png" "$shots/windows-band-done.png"

        # Two folders equal but for letter case, dropped together in that order: one
        # folder to Windows. The earlier is converted and the later reported, as of two
        # folders alike; the summary names it as it was dropped (look at the picture).
        mkdir -p "$work/a/Halls" "$work/b/HALLS"
        sed 's/"Hall"/"From a"/' "$fixtures/hall.xml" > "$work/a/Halls/a.xml"
        sed 's/"Hall"/"From b"/' "$fixtures/hall.xml" > "$work/b/HALLS/b.xml"
        converted_out="$documents/Kavrel/Velmont Reverb 2/User Presets/Converted"
        locate
        "$dropper" "$wid" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) "$work/a/Halls" "$work/b/HALLS"
        wait_until 120 answering has_visible '^Folder converted$'
        [ -f "$converted_out/Halls/From a.xml" ] && [ ! -e "$converted_out/Halls/From b.xml" ] && [ ! -e "$converted_out/HALLS" ]
        check $? "of a\\Halls and b\\HALLS dropped together, a\\Halls is converted into Halls and b\\HALLS reported ($(cd "$converted_out" && find Halls HALLS -name '*.xml' 2>/dev/null | tr '\n' ' '))"
        import -window root "$shots/windows-case-pair-summary.png"
        close_summary

        [ $hung -eq 0 ]
        check $? "the window is never marked \"Not responding\""
        close_summary
    fi
    wmctrl -i -c "$wid"
fi
await_exit "$app_pid"
[ "$status" = 0 ]; check $? "closing the window ends the program with exit code 0 (got $status)"

report
