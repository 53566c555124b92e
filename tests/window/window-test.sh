#!/usr/bin/env bash
# Drives the real window as a person would: under Xvfb with the openbox window
# manager, with real X events for clicks, keys, resizes and drops.
#
# usage: window-test.sh APP XDND_DROP SCREENSHOT_FOLDER CURSOR_PROBE
set -u
app=$1
dropper=$2
shots=$3
probe=$4
mkdir -p "$shots"

source "$(dirname "$0")/../lib/x-session.sh"
source "$(dirname "$0")/../lib/folder-entries.sh"

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | sed -n 1p; }
has_visible() { [ -n "$(visible "$1")" ]; }
no_visible() { [ -z "$(visible "$1")" ]; }

gone() { ! xdotool search --onlyvisible --name . 2>/dev/null | grep -cx "$1" >/dev/null; }

# Presses a key in a box of the given title, once it is shown, until that box is gone:
# on a busy machine a key can reach the box before it has the focus.
answer_box()   # answer_box TITLE KEY
{
    local box _
    box=$(visible "^$1\$")
    [ -n "$box" ] || return 1
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$box" >/dev/null 2>&1 || xdotool windowfocus --sync "$box"
        xdotool key "$2"
        wait_until 10 gone "$box" && return 0
    done
    return 1
}

#------------------------------------------------------------------------------
# Without a display the program says so and exits, instead of crashing.
err=$(DISPLAY='' timeout 60 "$app" 2>&1 >/dev/null); status=$?
[ $status -eq 1 ] && [ "$err" = "Zorta Preset Converter: the window cannot be opened: no display was found" ]
check $? "without a display: exit 1 and the reason on standard error (exit $status: $err)"

start_x_session

home="$work/home"
mkdir -p "$home"
converted="$home/Documents/Kavrel/Velmont Reverb 2/User Presets/Converted"

fixtures="$(cd "$(dirname "$0")/../fixtures" && pwd)"
cp "$fixtures/hall.xml" "$work/hall.xml"
sed 's/"Hall"/"Room"/' "$work/hall.xml" > "$work/room.xml"
sed 's/"Hall"/"Plate"/' "$work/hall.xml" > "$work/plate.xml"
sed 's/"Hall"/"Chamber"/' "$work/hall.xml" > "$work/chamber.xml"
sed 's/"Hall"/"Studio"/' "$work/hall.xml" > "$work/studio.xml"
sed 's/"Hall"/"Booth"/' "$work/hall.xml" > "$work/booth.xml"
sed 's/"Hall"/"Cathedral"/' "$work/hall.xml" > "$work/cathedral.xml"
echo "some notes" > "$work/notes.txt"
echo "not a preset" > "$work/broken.xml"
cp "$work/hall.xml" "$work/ignored.txt"

# The desktop's file manager, as the window starts it: each folder it is asked to open
# is written down, one a line.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s/opened"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
opened_count() { [ -f "$work/opened" ] && wc -l < "$work/opened" || echo 0; }

start_app()   # start_app [ENV=VALUE...]: sets app_pid and wid
{
    local before
    before=$(xdotool search --onlyvisible --name '^Zorta Preset Converter$' 2>/dev/null | wc -l)
    env HOME="$home" "$@" "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    wait_until 15 bash -c "[ \$(xdotool search --onlyvisible --name '^Zorta Preset Converter\$' | wc -l) -gt $before ]" \
        || { echo "FAIL: no window"; return 1; }
    wid=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Zorta Preset Converter$' | sed -n 1p)
    wait_until 15 framed_and_still "$wid" || { echo "FAIL: the window was never framed"; return 1; }
}

# The window manager has framed the window, and neither it nor the program (which fits
# its size to the frame) moves it any more.
framed_and_still()   # framed_and_still WID
{
    local before after
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -c '= [0-9]' >/dev/null || return 1
    before=$(xdotool getwindowgeometry "$1" 2>/dev/null)
    sleep 0.3
    after=$(xdotool getwindowgeometry "$1" 2>/dev/null)
    [ -n "$before" ] && [ "$before" = "$after" ]
}

# Sets W H (client) and FW FH (outer, with the frame).
measure()
{
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    W=$WIDTH; H=$HEIGHT; CX=$X; CY=$Y
    read -r fl fr ft fb < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    FW=$((W + fl + fr)); FH=$((H + ft + fb))
}

ratio_holds() { [ $(( (2 * FW - 3 * FH) < 0 ? (3 * FH - 2 * FW) : (2 * FW - 3 * FH) )) -le 3 ]; }
within_limits() { [ "$FW" -ge 510 ] && [ "$FH" -ge 339 ] && [ "$FW" -le 1020 ] && [ "$FH" -le 681 ]; }

click_locate()   # click_locate [Y]: Y of the button at a 510 pixel wide panel, its centre by default
{
    measure
    # The button's centre: (205 + 50, 210 + 12) at a 510 pixel wide panel, scaled.
    local bx=$((255 * W / 510)) by=$((${1:-222} * W / 510))
    xdotool mousemove --window "$wid" "$bx" "$by" click 1
}

# Presses Return in an open dialog until it is gone: a file chooser's completion may take
# the first Return for itself.
return_until_gone()   # return_until_gone DIALOG
{
    local _
    for _ in 1 2 3 4 5; do
        xdotool key Return
        wait_until 3 gone "$1" && return 0
    done
    echo "the open dialog did not close on Return"
    return 1
}

# Picks a file (or a folder) in zenity's open dialog, once it is shown.
choose_in_dialog()   # choose_in_dialog PATH [DIALOG_TITLE_PATTERN]
{
    local dialog
    dialog=$(visible "${2:-^Choose an xml-file to convert...\$}")
    [ -n "$dialog" ] || return 1
    xdotool windowactivate --sync "$dialog" 2>/dev/null
    xdotool key ctrl+l
    xdotool type --delay 20 "$1"
    return_until_gone "$dialog"
}

#------------------------------------------------------------------------------
echo "== the window"
start_app PATH="$work/bin:$PATH" || exit 1
measure
echo "client ${W}x${H} at $CX,$CY, frame ${FW}x${FH}"
[ "$(xdotool getwindowname "$wid")" = "Zorta Preset Converter" ]
check $? "the window is titled \"Zorta Preset Converter\""
ratio_holds; check $? "the start size keeps the ratio 1.5 with its frame (${FW}x${FH})"
[ "$H" -ne 600 ]; check $? "the window does not keep the 800 x 600 its content asked for"
centre_x=$((CX - fl + FW / 2)); centre_y=$((CY - ft + FH / 2))
[ ${centre_x#-} -ge 615 ] && [ $centre_x -le 665 ] && [ $centre_y -ge 487 ] && [ $centre_y -le 537 ]
check $? "the window is centred on the screen (centre $centre_x,$centre_y)"
import -window root "$shots/window.png"

# The window has stopped moving at a size that keeps the ratio and the limits.
settled()   # settled [NOT_SIZE]: and, when given, at another outer size than NOT_SIZE
{
    framed_and_still "$wid" && measure && ratio_holds && within_limits && [ "${FW}x${FH}" != "${1:-}" ]
}

for size in "900 400" "300 200" "2000 1500" "700 700" "1000 500"; do
    read -r width height <<<"$size"
    xdotool windowsize "$wid" "$width" "$height"
    wait_until 10 settled
    check $? "asked for $size by the window manager, the window settles at ${FW}x${FH}"
done

# Resizing with the mouse, as a person would: openbox resizes on Alt + right-button drag.
xdotool windowsize "$wid" 600 400
wait_until 10 settled
before="${FW}x${FH}"
xdotool mousemove $((CX + W - 20)) $((CY + H - 20))
xdotool keydown alt mousedown 3
for _ in $(seq 1 10); do xdotool mousemove_relative --sync -- 25 -3; done
xdotool mouseup 3 keyup alt
wait_until 10 settled "$before"
check $? "dragging with the mouse resizes the window from $before to ${FW}x${FH}, keeping the ratio"

#------------------------------------------------------------------------------
echo "== the keyboard from the start"
# No click first: the button has the focus as the window opens, with a ring drawn.
import -window "$wid" "$shots/focus-ring.png"
measure
# The ring: bluish pixels among the first few of the button's left edge (the white face
# and the dark window around it have none).
convert "$shots/focus-ring.png" -crop "6x1+$((205 * W / 510 - 1))+$((222 * W / 510))" txt:- > "$work/ring.txt" 2>/dev/null
ring=$(awk -F'[(),]' 'NR > 1 && $5 + 0 > 150 && $3 + 0 < 120 { n++ } END { print n + 0 }' "$work/ring.txt")
[ "$ring" -gt 0 ]
check $? "the button draws a focus ring ($ring blue pixels at its left edge)"
for key in Return space; do
    xdotool windowactivate --sync "$wid" 2>/dev/null
    xdotool key "$key"
    wait_until 15 has_visible '^Choose an xml-file to convert...$'
    check $? "$key on the button, with no click first, opens the dialog"
    dialog=$(visible '^Choose an xml-file to convert...$')
    [ -n "$dialog" ] && xdotool windowactivate --sync "$dialog" 2>/dev/null && xdotool key Escape
    wait_until 10 no_visible '^Choose an xml-file to convert...$'
    check $? "Escape cancels the dialog"
done

#------------------------------------------------------------------------------
echo "== locate presets ... with the open dialog"
click_locate
wait_until 15 has_visible '^Choose an xml-file to convert...$'
check $? "the button opens the dialog \"Choose an xml-file to convert...\""
import -window root "$shots/open-dialog.png"
choose_in_dialog "$work/hall.xml"
wait_until 10 test -f "$converted/Hall.xml"
check $? "the chosen preset is converted into Documents/Kavrel/Velmont Reverb 2/User Presets/Converted"
wait_until 10 has_visible '^File accepted$'
check $? "the \"File accepted\" box is shown"
import -window root "$shots/file-accepted.png"
answer_box "File accepted" Return
check $? "OK closes the box"
cmp -s "$fixtures/Hall-converted.xml" "$converted/Hall.xml"
check $? "Hall.xml holds exactly the converted text"

echo "== the panel says where the presets went"
measure
import -window "$wid" "$shots/where-presets-went.png"
# The line below the texts, at (255, 280) on a 510 pixel wide panel, scaled.
xdotool mousemove --window "$wid" $((255 * W / 510)) $((280 * W / 510)) click 1
wait_until 10 test "$(opened_count)" -ge 1
check $? "a click on the line below the texts opens a folder in the file manager"
[ "$(sed -n 1p "$work/opened" 2>/dev/null)" = "$converted" ]
check $? "the folder the presets went into ($(sed -n 1p "$work/opened" 2>/dev/null))"
# From the keyboard: the click left the focus on the line; Tab goes round the panel's
# three (the two buttons, then the line) and back to it; Return opens the folder.
xdotool windowactivate --sync "$wid" 2>/dev/null
xdotool key Tab Tab Tab
import -window "$wid" "$shots/line-focused.png"
xdotool key Return
wait_until 10 test "$(opened_count)" -ge 2
check $? "Tab comes round to the line, and Return on it opens the folder too"

#------------------------------------------------------------------------------
echo "== locate a folder ... with the folder dialog"
mkdir -p "$work/Chosen"; cp "$work/hall.xml" "$work/Chosen/hall.xml"
click_locate 254
wait_until 15 has_visible '^Choose a folder of presets to convert...$'
check $? "the second button opens the dialog \"Choose a folder of presets to convert...\""
import -window root "$shots/folder-dialog.png"
choose_in_dialog "$work/Chosen/" '^Choose a folder of presets to convert...$'
wait_until 30 has_visible '^Folder converted$'
check $? "the chosen folder is summed up in a \"Folder converted\" box"
cmp -s "$fixtures/Hall-converted.xml" "$converted/Chosen/Hall.xml"
check $? "the chosen folder's preset is converted into a folder of its name, as a dropped folder's"
import -window root "$shots/folder-chosen.png"
answer_box "Folder converted" Return
check $? "OK closes the summary of the chosen folder"
rm -rf "$converted/Chosen"

#------------------------------------------------------------------------------
echo "== drag and drop"
measure
"$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$work/broken.xml" "$work/room.xml" "$work/ignored.txt" "$work/plate.xml"
check $? "the window takes the drop"
wait_until 10 test -f "$converted/Plate.xml"
check $? "every dropped .xml preset is converted"
[ ! -e "$converted/ignored.txt" ] && [ "$(entries "$converted")" -eq 3 ]
check $? "the dropped file with another extension is ignored"
wait_until 10 has_visible '^Files converted$'
check $? "several files dropped at once are summed up in one \"Files converted\" box"
import -window root "$shots/after-drop.png"
no_visible '^Invalid file$' && no_visible '^File accepted$'
check $? "in place of a box per rejected file and the acceptance box"
answer_box "Files converted" Return
check $? "Return closes the summary"

echo "== a single file keeps the boxes of the window's design"
"$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$work/broken.xml"
wait_until 10 has_visible '^Invalid file$'
check $? "a single rejected file is reported in an \"Invalid file\" box"
import -window root "$shots/single-rejected.png"
no_visible '^File accepted$'
check $? "and not accepted"
answer_box "Invalid file" Escape
check $? "Cancel closes the information box"

echo "== a file and a link to it, not a preset"
cp "$work/notes.txt" "$work/notes.xml"
ln -s "$work/notes.xml" "$work/link.xml"
"$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$work/notes.xml" "$work/link.xml"
wait_until 10 has_visible '^Nothing converted$'
check $? "the drop is summed up as \"Nothing converted\""
import -window root "$shots/file-and-link.png"
no_visible '^File accepted$' && no_visible '^Files converted$'
check $? "with no \"File accepted\": nothing was written"
answer_box "Nothing converted" Return
"$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$work/link.xml"
wait_until 10 has_visible '^Invalid file$'
check $? "the link dropped alone gets the \"Invalid file\" box"
# The acceptance box would be requested right after it: a short bound for its absence.
! wait_until 2 has_visible '^File accepted$'
check $? "and no \"File accepted\""
answer_box "Invalid file" Return

echo "== a file whose name is no UTF-8"
raw="$work/"$'\xff\xfe.xml'
sed 's/"Hall"/"Nameless"/' "$work/hall.xml" > "$raw"
"$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$raw"
wait_until 10 has_visible '^File not read$'
check $? "is refused, as the command line refuses it, in a \"File not read\" box"
import -window root "$shots/name-no-utf8.png"
! wait_until 2 has_visible '^File accepted$' && [ ! -e "$converted/Nameless.xml" ]
check $? "and neither accepted nor converted"
answer_box "File not read" Return
rm -f "$raw"

echo "== forty files at once, ten of them no presets"
mkdir -p "$work/Forty"
for n in $(seq -w 1 40); do
    if [ $((10#$n % 4)) -eq 0 ]; then echo "not a preset $n" > "$work/Forty/f$n.xml"
    else sed "s/\"Hall\"/\"Forty $n\"/" "$work/hall.xml" > "$work/Forty/f$n.xml"; fi
done
"$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$work/Forty/"f*.xml
wait_until 20 has_visible '^Files converted$'
check $? "forty files give one summary"
[ "$(xdotool search --onlyvisible --name '^(Invalid file|File accepted)$' 2>/dev/null | wc -l)" -eq 0 ]
check $? "and not a stack of boxes"
[ "$(find "$converted" -maxdepth 1 -name 'Forty *.xml' | wc -l)" -eq 30 ]
check $? "the thirty presets are written"
summary=$(visible '^Files converted$')
import -window root "$shots/forty-files.png"
eval "$(xdotool getwindowgeometry --shell "$summary")"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ]
check $? "the summary box lies within the screen (${WIDTH}x${HEIGHT} at $X,$Y)"
# Tab from the field reaches "Show all", drawn with its ring; Return on it shows all.
xdotool windowactivate --sync "$summary" 2>/dev/null
import -window "$summary" "$work/summary-1.png"
cp "$work/summary-1.png" "$shots/summary-field-focused.png"
xdotool key Tab
wait_until 5 bash -c "import -window $summary '$work/summary-2.png' && ! compare -metric AE '$work/summary-1.png' '$work/summary-2.png' /dev/null"
check $? "Tab moves the focus in the summary, and shows it"
cp "$work/summary-2.png" "$shots/summary-show-all-focused.png"
# The ring: bluish pixels in the box, which has none without it.
# The ring's blue among the buttons (the box's bottom 44 pixels), counted once the white
# text is taken out: the field's ring, above them, is not counted.
ring_pixels() { convert "$1" -gravity south -crop 0x44+0+0 +repage -fuzz 30% -fill black -opaque white -fuzz 8% -fill white -opaque '#2f7de1' -fill black +opaque white -format '%[fx:round(mean*w*h)]' info: 2>/dev/null; }
[ "$(ring_pixels "$work/summary-1.png")" -eq 0 ] && [ "$(ring_pixels "$work/summary-2.png")" -gt 0 ]
check $? "with a blue focus ring ($(ring_pixels "$work/summary-1.png") blue pixels before, $(ring_pixels "$work/summary-2.png") after)"
xdotool key Return
wait_until 5 bash -c "import -window $summary '$work/summary-3.png' && ! compare -metric AE '$work/summary-2.png' '$work/summary-3.png' /dev/null"
check $? "Return on \"Show all\" shows every file"
cp "$work/summary-3.png" "$shots/summary-all.png"
has_visible '^Files converted$'
check $? "and the box stays open"
answer_box "Files converted" Return
check $? "then Return, on OK, which has the focus now, closes it"

#------------------------------------------------------------------------------
echo "== boxes stand apart, above the window"
for n in 1 2 3; do cp "$work/broken.xml" "$work/broken$n.xml"; done
count_invalid() { xdotool search --onlyvisible --name '^Invalid file$' 2>/dev/null | wc -l; }
for n in 1 2 3; do "$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$work/broken$n.xml"; done
wait_until 10 bash -c "[ \$(xdotool search --onlyvisible --name '^Invalid file\$' | wc -l) -eq 3 ]"
check $? "three rejected files dropped one by one give three \"Invalid file\" boxes"
boxes=$(xdotool search --onlyvisible --name '^Invalid file$')
box_steps() {
    for b in $boxes; do xdotool getwindowgeometry --shell "$b" | sed -n 's/^[XY]=//p' | tr '\n' ' '; echo; done \
        | sort -n | awk 'NR > 1 { printf "%d,%d ", $1 - x, $2 - y } { x = $1; y = $2 }'
}
# The window manager places a new dialog first; the box then moves to its place.
apart() { steps=$(box_steps); [ "$steps" = "32,32 32,32 " ]; }
wait_until 5 apart; check $? "each box stands 32 pixels right of and below the one before (steps: $steps)"
owner=$(printf '0x%x' "$wid")
owned=0
for b in $boxes; do xprop -id "$b" WM_TRANSIENT_FOR | grep -c "$owner\$" >/dev/null && owned=$((owned + 1)); done
[ $owned -eq 3 ]; check $? "each box is a dialog of the main window ($owned of 3)"
# A click on a free spot of the main window raises it, but not above its boxes. Once
# the window manager has taken the click, the focus has left the last box.
last_box=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')
focus_moved() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" != "$last_box" ]; }
xdotool mousemove $((CX + 10)) $((CY + H - 10)) click 1
wait_until 10 focus_moved; check $? "the window manager takes the click on the main window (the focus leaves box $last_box)"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
window_at=$(echo "$stacking" | tr ' ' '\n' | grep -n -i "^$owner\$" | cut -d: -f1)
above=0
for b in $boxes; do
    at=$(echo "$stacking" | tr ' ' '\n' | grep -n -i "^$(printf '0x%x' "$b")\$" | cut -d: -f1)
    [ -n "$at" ] && [ -n "$window_at" ] && [ "$at" -gt "$window_at" ] && above=$((above + 1))
done
[ $above -eq 3 ]; check $? "after a click on the main window, its boxes stay above it ($above of 3)"
import -window root "$shots/boxes-apart.png"
for n in 1 2 3; do answer_box "Invalid file" Escape; done
[ "$(count_invalid)" -eq 0 ]; check $? "each box closes"

#------------------------------------------------------------------------------
echo "== the busy cursor while a conversion runs"
awk 'BEGIN { print "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VelmontReverbBank><info creator=\"Velmont Reverb\"/><programs>";
             for (i = 1; i <= 60000; i++) printf "<program><name value=\"Big %d\"/></program>\n", i;
             print "</programs></VelmontReverbBank>" }' > "$work/big.xml"
measure
xdotool mousemove --sync $((CX + W / 2)) $((CY + 3 * H / 4))
"$probe" 30 > "$work/cursor.log" &
probe_pid=$!
pids+=("$probe_pid")
wait_until 10 test -s "$work/cursor.log"; check $? "the probe reports the cursor over the window"
idle=$(head -1 "$work/cursor.log" | cut -d' ' -f1)
"$dropper" "$wid" $((CX + W / 2)) $((CY + 3 * H / 4)) "$work/big.xml"
wait_until 30 has_visible '^File accepted$'
check $? "a bank of 60,000 programs is converted and acknowledged"
idle_again() { [ -n "$idle" ] && [ "$(wc -l < "$work/cursor.log")" -gt 1 ] && [ "$(tail -1 "$work/cursor.log" | cut -d' ' -f1)" = "$idle" ]; }
wait_until 10 idle_again
kill "$probe_pid" 2>/dev/null; wait "$probe_pid" 2>/dev/null
[ -n "$idle" ] && grep -v -q "^$idle " "$work/cursor.log"
check $? "another cursor shows over the window while it converts ($(tr '\n' ';' < "$work/cursor.log"))"
[ "$(tail -1 "$work/cursor.log" | cut -d' ' -f1)" = "$idle" ]
check $? "and the usual cursor is back when it is done"
answer_box "File accepted" Return
find "$converted" -maxdepth 1 -name 'Big *.xml' -delete

#------------------------------------------------------------------------------
echo "== a refused drag never swallows the next drop"
measure
count_boxes() { xdotool search --onlyvisible --name '^File accepted$' 2>/dev/null | wc -l; }
# An empty spot of the panel, then the label "Drop your xml-file here".
for spot in "$((CX + W / 2)) $((CY + 3 * H / 4))" "$((CX + 255 * W / 510)) $((CY + 62 * W / 510))"; do
    read -r -a spot_xy <<<"$spot"
    set -- "${spot_xy[@]}"
    "$dropper" "$wid" "$1" "$2" "$work/notes.txt"
    rm -f "$converted/Studio.xml"
    "$dropper" "$wid" "$1" "$2" "$work/studio.xml"
    wait_until 10 test -f "$converted/Studio.xml"
    check $? "a .xml drop on the same spot right after it is converted"
    wait_until 10 has_visible '^File accepted$'
    check $? "and acknowledged with the \"File accepted\" box"
    # A box of the .txt drop would have been shown first: the drops are taken in turn.
    [ "$(count_boxes)" -eq 1 ] && no_visible '^Invalid file$'
    check $? "a .txt drop at $1,$2 is ignored"
    [ "$spot" = "$((CX + W / 2)) $((CY + 3 * H / 4))" ] || break
    answer_box "File accepted" Return
done

echo "== while a box is open, the window stays usable"
[ "$(count_boxes)" -eq 1 ]; check $? "a \"File accepted\" box is open"
"$dropper" "$wid" $((CX + W / 2)) $((CY + 3 * H / 4)) "$work/booth.xml"
wait_until 10 test -f "$converted/Booth.xml"
check $? "a drop on the window while the box is open is converted"
wait_until 10 bash -c "[ \$(xdotool search --onlyvisible --name '^File accepted\$' | wc -l) -eq 2 ]"
check $? "and acknowledged with a second box"
import -window root "$shots/drop-while-box-open.png"
# The boxes stand over the button and above the window: moved aside (openbox moves a
# window on Alt + drag).
for box in $(xdotool search --onlyvisible --name '^File accepted$'); do xdotool windowmove "$box" 20 40; done
button_clear()   # no box covers the centre of "locate presets ..."
{
    # shellcheck disable=SC2034  # SCREEN and WINDOW come with the geometry, unused
    local box X Y WIDTH HEIGHT SCREEN WINDOW bx=$((CX + 255 * W / 510)) by=$((CY + 222 * W / 510))
    for box in $(xdotool search --onlyvisible --name '^File accepted$'); do
        eval "$(xdotool getwindowgeometry --shell "$box")"
        [ "$bx" -ge "$X" ] && [ "$bx" -lt $((X + WIDTH)) ] && [ "$by" -ge "$Y" ] && [ "$by" -lt $((Y + HEIGHT)) ] && return 1
    done
    return 0
}
measure
wait_until 10 button_clear; check $? "the boxes moved aside leave the button free"
click_locate
wait_until 15 has_visible '^Choose an xml-file to convert...$'
check $? "\"locate presets ...\" opens the dialog while boxes are open"
choose_in_dialog "$work/cathedral.xml"
wait_until 10 test -f "$converted/Cathedral.xml"
check $? "and the file chosen there is converted"
wait_until 10 bash -c "[ \$(xdotool search --onlyvisible --name '^File accepted\$' | wc -l) -eq 3 ]"
check $? "each conversion is acknowledged"
for n in 1 2; do answer_box "File accepted" Return; done
[ "$(count_boxes)" -eq 1 ]
check $? "each box closes with its OK button"

#------------------------------------------------------------------------------
echo "== closing, with a box still open"
wmctrl -i -c "$wid"
await_exit "$app_pid"
[ "$status" = 0 ]
check $? "closing the window ends the program with exit code 0 (got $status)"
no_visible '^File accepted$'
check $? "and the open box goes with it"

#------------------------------------------------------------------------------
echo "== without zenity: the framework's own file browser"
start_app PATH=/nonexistent || exit 1
click_locate
wait_until 15 has_visible '^Choose an xml-file to convert...$'
check $? "the button opens the framework's dialog"
browser=$(visible '^Choose an xml-file to convert...$')
if [ -n "$browser" ]; then
    eval "$(xdotool getwindowgeometry --shell "$browser")"
    import -window root "$shots/own-file-browser.png"
    # The file-name box runs along the bottom of the browser, above its buttons.
    xdotool mousemove --window "$browser" $((WIDTH / 2)) $((HEIGHT - 62)) click 1
    xdotool key ctrl+a
    xdotool type --delay 20 "$work/chamber.xml"
    return_until_gone "$browser"
fi
wait_until 10 test -f "$converted/Chamber.xml"
check $? "the file chosen in the framework's browser is converted"
wait_until 10 has_visible '^File accepted$'
check $? "and acknowledged"
answer_box "File accepted" Return

echo "== two copies at once"
first_wid=$wid; first_pid=$app_pid
start_app
[ "$(xdotool search --onlyvisible --name '^Zorta Preset Converter$' | wc -l)" -eq 2 ]
check $? "a second start opens a second window"
first_at=$(xdotool getwindowgeometry "$first_wid" | grep Position)
second_at=$(xdotool getwindowgeometry "$wid" | grep Position)
[ -n "$first_at" ] && [ "$first_at" != "$second_at" ]
check $? "the second window opens beside the first, not over it ($first_at; $second_at)"
for w in "$first_wid" "$wid"; do wmctrl -i -c "$w"; done
await_exit "$first_pid"; s1=$status
await_exit "$app_pid"; s2=$status
[ "$s1" = 0 ] && [ "$s2" = 0 ]
check $? "both copies end with exit code 0 (got $s1 and $s2)"


#------------------------------------------------------------------------------
echo "== a home folder missing at start, through the open dialog"
nohome="$work/no-home"
start_app HOME="$nohome" || exit 1
click_locate
wait_until 15 has_visible '^Choose an xml-file to convert...$'
check $? "the open dialog opens without a home folder"
choose_in_dialog "$work/hall.xml"
wait_until 10 has_visible '^Presets not written$'
check $? "the chosen file gets the \"Presets not written\" box, as a dropped one does"
import -window root "$shots/no-home-chosen.png"
[ ! -e "$nohome/Documents" ]
check $? "and nothing is written into a home folder made meanwhile ($([ -d "$nohome" ] && echo "made by the dialog" || echo "none made"))"
answer_box "Presets not written" Return
wmctrl -i -c "$wid"
await_exit "$app_pid"

echo "== a home folder deeper than one path takes"
deep="$work/deep-home"
mkdir "$deep"
long_name=$(printf 'h%.0s' $(seq 1 250))
deep_home=$(cd "$deep" && for _ in $(seq 1 17); do mkdir "$long_name" && cd "$long_name" || exit 1; done && pwd)
start_app HOME="$deep_home" || exit 1
"$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$work/hall.xml"
wait_until 10 has_visible '^File accepted$'
check $? "a file dropped is converted into a home folder ${#deep_home} bytes long"
[ "$(find "$deep" -name Hall.xml -path '*/User Presets/Converted/*' | wc -l)" -eq 1 ]
check $? "and its preset is there"
import -window root "$shots/deep-home.png"
answer_box "File accepted" Return
wmctrl -i -c "$wid"
await_exit "$app_pid"
rm -rf "$deep"

#------------------------------------------------------------------------------
echo "== a whole library dropped as a folder"
cli="$(dirname "$app")/zorta-convert"
# Libraries of thousands of files, kept on a memory file system where there is one:
# making and removing them on a disk costs minutes.
shm=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d -p "$work")
cleanup_more() { rm -rf "$shm"; }
lhome="$shm/home"
lconverted="$lhome/Documents/Kavrel/Velmont Reverb 2/User Presets/Converted"
mkdir -p "$lhome"
source "$(dirname "$0")/../lib/preset-library.sh"
lib="$shm/My Presets"
write_library "$lib"

# As root, reading ignores file permissions: both programs then run without that power,
# as a user's would, so that the file without read permission cannot be read.
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv "--bounding-set=-dac_override,-dac_read_search")
"${as_user[@]}" "$cli" -r -o "$shm/by-command-line/My Presets" "$lib" > /dev/null 2>&1
start_app HOME="$lhome" "${as_user[@]}" || exit 1
measure
before="${FW}x${FH}"
xdotool windowsize "$wid" 765 510
wait_until 10 settled "$before"; check $? "the window settles at its new size (${FW}x${FH})"
"$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$lib"
check $? "the window takes the drop of a folder"
wait_until 60 has_visible '^Folder converted$'
check $? "one \"Folder converted\" box sums the library up"
import -window root "$shots/library-summary.png"
[ "$(xdotool search --onlyvisible --name '^(Folder converted|Invalid file|File accepted)$' | wc -l)" -eq 1 ]
check $? "and no other box is shown"
diff -r "$shm/by-command-line/My Presets" "$lconverted/My Presets" > "$shm/library.diff"
check $? "every preset is byte for byte what zorta-convert -r writes ($(wc -l < "$shm/library.diff") lines differ)"
[ "$(find "$lconverted/My Presets" -name '*.xml' | wc -l)" -eq 9980 ]
check $? "9980 presets from the 1996 preset files"
answer_box "Folder converted" Return
check $? "OK closes the summary"

echo "== the window answers while a library converts"
# Large enough (160,000 presets, seconds of work) that a drop made as soon as the run
# writes comes while it runs, even on a loaded machine; the check below makes sure.
awk -v dir="$shm" 'BEGIN { for (f = 1; f <= 8; f++) {
                 file = sprintf ("%s/Big Library/Part %d/big.xml", dir, f);
                 system (sprintf ("mkdir -p \"%s/Big Library/Part %d\"", dir, f));
                 print "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VelmontReverbBank><info creator=\"Velmont Reverb\"/><programs>" > file;
                 for (i = 1; i <= 20000; i++) printf "<program><name value=\"Big %d\"/></program>\n", i > file;
                 print "</programs></VelmontReverbBank>" > file; close (file) } }' 
measure
"$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$shm/Big Library"
check $? "the window takes the drop of a larger library"
writing() { local bank; for bank in "$lconverted/Big Library/"*/; do [ "$(entries "$bank" '.zorta-convert-*.lock')" -gt 0 ] && return 0; done; return 1; }
wait_until 20 writing
# The drop first, as soon as the run writes, and the waiting is checked while the run
# is known to go on: its lock is still held, so no other run can have started.
rm -f "$lconverted/Studio.xml"
"$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$work/studio.xml"
check $? "the window takes a drop during the run"
writing; still_running=$?
[ "$still_running" = 0 ] && [ ! -e "$lconverted/Studio.xml" ] && no_visible '^File accepted$' && no_visible '^Folder converted$'
check $? "and keeps it waiting (the library still converts: $([ "$still_running" = 0 ] && echo yes || echo "no, it ended first: make it larger"))"
import -window "$wid" "$shm/progress-1.png"
cp "$shm/progress-1.png" "$shots/drop-waits.png"
wait_until 20 bash -c "import -window $wid '$shm/progress-2.png' && ! compare -metric AE '$shm/progress-1.png' '$shm/progress-2.png' /dev/null"
check $? "the progress is drawn anew while the library converts"
cp "$shm/progress-2.png" "$shots/library-progress.png"
before_x=$CX
moved() { measure; [ "$CX" != "$before_x" ]; }
xdotool windowmove "$wid" 40 60
wait_until 5 moved
check $? "the window moves while it works"
wait_until 60 has_visible '^Folder converted$'
check $? "the larger library is summed up too"
wait_until 20 test -f "$lconverted/Studio.xml"
check $? "then the drop that waited is converted"
wait_until 10 has_visible '^File accepted$'
check $? "and acknowledged after the summary"
answer_box "File accepted" Return
answer_box "Folder converted" Return

echo "== a bank of 100,000 programs dropped as one file"
bank_of()   # bank_of PROGRAMS FILE
{
    awk -v n="$1" 'BEGIN { print "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VelmontReverbBank><info creator=\"Velmont Reverb\"/><programs>";
                           for (i = 1; i <= n; i++) printf "<program><name value=\"Bank %d\"/></program>\n", i;
                           print "</programs></VelmontReverbBank>" }' > "$2"
}
bank_of 100000 "$shm/bank.xml"
measure

# The window's answer: from the pointer moving onto the button to the button drawn lit.
bx=$((205 * W / 510)); by=$((210 * W / 510)); bw=$((100 * W / 510)); bh=$((24 * W / 510))
button_shot() { import -window "$wid" -crop "${bw}x${bh}+${bx}+${by}" +repage "$1" 2>/dev/null; }
differs() { ! compare -metric AE "$1" "$2" /dev/null 2>/dev/null; }
off_settled() { button_shot "$shm/off.png" && button_shot "$shm/off2.png" && ! differs "$shm/off.png" "$shm/off2.png"; }
answer_times()   # answer_times WHILE...: sets answers, up to five times, as long as WHILE holds
{
    local start lit
    answers=()
    for _ in 1 2 3 4 5; do
        xdotool mousemove --window "$wid" $((W / 2)) $((H - 10))
        wait_until 5 off_settled
        start=$(date +%s%N)
        xdotool mousemove --window "$wid" $((bx + bw / 2)) $((by + bh / 2))
        lit=""
        for _ in $(seq 1 100); do
            button_shot "$shm/on.png"
            if differs "$shm/off.png" "$shm/on.png"; then lit=$(( ($(date +%s%N) - start) / 1000000 )); break; fi
        done
        "$@" || break
        answers+=("${lit:-none}")
    done
}
answer_times true
echo "answer times of the idle window (ms, pointer to repaint, screenshots included): ${answers[*]}"

"$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$shm/bank.xml"
bank_writing() { [ "$(find "$lconverted" -maxdepth 1 -name '.zorta-convert-*.lock' | wc -l)" -gt 0 ]; }
wait_until 20 bank_writing
check $? "the bank is being written"
answer_times bank_writing
import -window "$wid" "$shots/bank-progress.png"
echo "answer times while the bank converts (ms, pointer to repaint, screenshots included): ${answers[*]}"
slowest=$(printf '%s\n' "${answers[@]}" | sort -n | tail -n 1)
[ ${#answers[@]} -ge 2 ] && [[ " ${answers[*]} " != *" none "* ]] && [ "$slowest" -lt 1000 ]
check $? "the window answers within a second while the bank converts (${answers[*]} ms)"
wait_until 120 has_visible '^File accepted$'
check $? "the bank is converted and acknowledged"
[ "$(find "$lconverted" -maxdepth 1 -name 'Bank *.xml' | wc -l)" -eq 100000 ]
check $? "with its 100,000 presets"
answer_box "File accepted" Return
find "$lconverted" -maxdepth 1 -name 'Bank *.xml' -delete

echo "== closing the window during a run"
# Presets of the earlier run, some made old again: each must end old or complete new.
for preset in "$lconverted/Big Library/"*/"Big 1"?.xml; do echo old > "$preset"; done
measure
"$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$shm/Big Library"
wait_until 20 writing
check $? "the run has begun writing"
import -window "$wid" "$shm/before-close.png"
wmctrl -i -c "$wid"
# A drop while it stops: taken (X11 shows every drag as taken), so it must be reported.
"$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$work/booth.xml" 2>/dev/null; late_drop=$?
# Stopping shows at once, or the window is gone already.
stopping_shown() { gone "$wid" || { import -window "$wid" "$shm/closing.png" && differs "$shm/before-close.png" "$shm/closing.png"; }; }
wait_until 2 stopping_shown
check $? "the window shows at once that it stops"
cp "$shm/closing.png" "$shots/closing.png" 2>/dev/null
await_exit "$app_pid"
[ "$status" = 0 ]
check $? "closing the window during a run ends the program with exit code 0 (got $status)"
[ -z "$(find "$lconverted" -name '.zorta-convert-*')" ]
check $? "no temporary or lock is left behind"
grep -q "^Zorta Preset Converter: stopped after [0-9]* of 8 files: [0-9]* presets written" "$work/app.log"
check $? "what was done is reported on standard error ($(head -1 "$work/app.log"))"
# The close may land right between two files (N files done, N x 20000 presets): then no
# file was cut short, and none may be named so.
cut_short_told() {
    local files presets
    files=$(sed -n 's/^Zorta Preset Converter: stopped after \([0-9]*\) of 8 files: \([0-9]*\) presets.*/\1 \2/p' "$work/app.log")
    presets=${files#* } files=${files% *}
    if [ -n "$files" ] && [ "$presets" = $((files * 20000)) ]; then
        ! grep -q "^$shm/Big Library/Part [1-8]/big.xml: cut short" "$work/app.log"
    else
        grep -q "^$shm/Big Library/Part [1-8]/big.xml: \(cut short: [0-9]* of 20000 presets converted\|not converted\)" "$work/app.log"
    fi
}
cut_short_told
check $? "the report names the file cut short, if one was ($(sed -n 2p "$work/app.log"))"
{ [ "$late_drop" != 0 ] || grep -c -x "$work/booth.xml: not converted: the window was closed before its turn" "$work/app.log" >/dev/null; }
check $? "a drop taken while it stops is reported as not converted, not lost (drop status $late_drop)"
"$cli" -r -o "$shm/big-by-command-line" "$shm/Big Library" > /dev/null 2>&1
# Each preset that differs from the command line's must still hold its old text.
incomplete=$(diff -rq "$lconverted/Big Library" "$shm/big-by-command-line" \
             | sed -n 's/^Files \(.*\) and .* differ$/\1/p; s/^Only in \(.*\): \(.*\)$/\1\/\2/p' \
             | grep -F -- "$lconverted/" | tr '\n' '\0' | xargs -0 -r grep -L -x -- old | wc -l)
[ "$incomplete" -eq 0 ]; check $? "every preset is its old text or the complete new one ($incomplete are neither)"

echo "== closed right after a bank of 300,000 programs was dropped"
bank_of 300000 "$shm/bank.xml"
for try in $(seq 1 "${ZORTA_CLOSE_TRIES:-2}"); do
    start_app HOME="$lhome" || exit 1
    measure
    "$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$shm/bank.xml"
    wait_until 20 bank_writing
    wmctrl -i -c "$wid"
    closed=$SECONDS
    await_exit "$app_pid"
    [ "$status" = 0 ] && [ $((SECONDS - closed)) -le 3 ] && [ -z "$(find "$lconverted" -name '.zorta-convert-*')" ] \
        && grep -q "bank.xml: cut short: [0-9]* of 300000 presets converted, the others not$" "$work/app.log"
    check $? "try $try: the program ends within 3 s of the close, cleanly, naming the bank cut short (exit $status, $(sed -n 2p "$work/app.log"))"
done
find "$lconverted" -maxdepth 1 -name 'Bank *.xml' -delete

echo "== SIGTERM, SIGHUP and SIGINT during a run"
for signal in TERM HUP INT; do
    start_app HOME="$lhome" || exit 1
    measure
    "$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$shm/Big Library"
    wait_until 20 writing
    kill -"$signal" "$app_pid"
    await_exit "$app_pid"
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] && [ -z "$(find "$lconverted" -name '.zorta-convert-*')" ] \
        && grep -q "^Zorta Preset Converter: stopped after [0-9]* of 8 files: [0-9]* presets written" "$work/app.log"
    check $? "SIG$signal stops the run cleanly: exit $status (want $expected), no temporary or lock, the report on standard error ($(head -1 "$work/app.log"))"
done

echo "== the smallest window"
start_app HOME="$lhome" || exit 1
xdotool windowsize "$wid" 300 200
wait_until 10 settled
check $? "the window settles at its smallest size (${FW}x${FH}, client ${W}x${H})"
"$dropper" "$wid" $((CX + W / 2)) $((CY + H / 2)) "$shm/Big Library"
wait_until 20 writing
check $? "a library converts in it"
import -window "$wid" "$shots/smallest-progress.png"
wait_until 120 has_visible '^Folder converted$'
summary=$(visible '^Folder converted$')
eval "$(xdotool getwindowgeometry --shell "$summary")"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ]
check $? "its summary box lies within the screen (${WIDTH}x${HEIGHT} at $X,$Y)"
import -window root "$shots/smallest-summary.png"
answer_box "Folder converted" Return
import -window "$wid" "$shots/smallest-where-presets-went.png"
wmctrl -i -c "$wid"
await_exit "$app_pid"

echo "== the desktop's scale in the X resources"
xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192')"
start_app HOME="$lhome" || exit 1
# Twice the start size is larger than the screen: the window starts within it, its
# title bar in reach, not centred past the screen's left edge.
measure
[ $((CX - fl)) -ge 0 ] && [ $((CY - ft)) -ge 0 ] && [ $((CX - fl + FW)) -le 1280 ] && [ $((CY - ft + FH)) -le 1024 ]
check $? "with Xft.dpi 192 the window starts within the screen (${FW}x${FH} at $((CX - fl)),$((CY - ft)))"
xdotool windowsize "$wid" 300 200
wait_until 10 settled
# Twice the smallest size: 1020 x 680 pixels with the frame.
[ "$FW" -ge 1016 ] && [ "$FW" -le 1024 ]
check $? "with Xft.dpi 192 the smallest window is twice as large (${FW}x${FH})"
xdotool windowmove "$wid" 0 0
wait_until 5 framed_and_still "$wid"
import -window "$wid" "$shots/scaled-window.png"
wmctrl -i -c "$wid"
await_exit "$app_pid"
xprop -root -remove RESOURCE_MANAGER

echo "== the display lost during a run"
lost=""
for n in $(seq 90 190); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then lost=":$n"; break; fi
done
Xvfb "$lost" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
lost_pid=$!
pids+=("$lost_pid")
wait_until 10 env DISPLAY="$lost" xdpyinfo; check $? "a second display to lose"
DISPLAY="$lost" HOME="$lhome" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
wait_until 15 bash -c "DISPLAY=$lost xdotool search --onlyvisible --name '^Zorta Preset Converter\$'"
lwid=$(DISPLAY="$lost" xdotool search --onlyvisible --name '^Zorta Preset Converter$' | sed -n 1p)
eval "$(DISPLAY="$lost" xdotool getwindowgeometry --shell "$lwid")"
DISPLAY="$lost" "$dropper" "$lwid" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) "$shm/Big Library"
wait_until 20 writing
check $? "the run on it has begun writing"
kill "$lost_pid"
await_exit "$app_pid"
[ -z "$(find "$lconverted" -name '.zorta-convert-*')" ] \
    && grep -q "^Zorta Preset Converter: stopped after [0-9]* of 8 files: [0-9]* presets written" "$work/app.log"
check $? "losing the display stops the run cleanly: exit $status, no temporary or lock, the report on standard error ($(head -1 "$work/app.log"))"

report
