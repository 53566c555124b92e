#!/usr/bin/env bash
# The window converts a library at the command line's speed: a library of 2,000 files
# of five programs each, dropped on the real window (under Xvfb with openbox, as the
# window test drives it), timed from the drop to its summary box, against
# `zorta-convert -r` on the same library into the same folder, in turn, over an
# earlier conversion as a user's second drop would be. Prints each median, the spread
# and their ratio. Run by hand: it takes about a minute.
#
# usage: window-library-speed.sh APP XDND_DROP [ROUNDS] [FOLDER]
#   (window-wait is taken from XDND_DROP's folder)
#   FOLDER: where the library and the home folder go (a memory file system by default;
#   a folder on a disk measures the disk's case).
set -u
app=$1
dropper=$2
rounds=${3:-5}
where=${4:-/dev/shm}
cli="$(dirname "$app")/zorta-convert"
waiter="$(dirname "$dropper")/window-wait"

source "$(dirname "$0")/../lib/x-session.sh"
source "$(dirname "$0")/../lib/preset-library.sh"

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | sed -n 1p; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# On a memory file system where there is one, as the window test keeps its libraries.
shm=$(mktemp -d -p "$where" 2>/dev/null || mktemp -d -p "$work")
cleanup_more() { rm -rf "$shm"; }
home="$shm/home"
out="$home/Documents/Kavrel/Velmont Reverb 2/User Presets/Converted/Library"
mkdir -p "$home"
for g in $(seq -w 1 20); do
    mkdir -p "$shm/Library/Group $g"
    for f in $(seq -w 1 100); do write_bank "$shm/Library/Group $g/Bank $f.xml" "G$g F$f" "${f#0}"; done
done

start_x_session
env HOME="$home" "$app" >"$work/app.log" 2>&1 &
pids+=($!)
wait_until 15 xdotool search --onlyvisible --name '^Zorta Preset Converter$' || { echo "no window"; exit 1; }
wid=$(xdotool search --onlyvisible --name '^Zorta Preset Converter$' | sed -n 1p)
eval "$(xdotool getwindowgeometry --shell "$wid")"

window_round()
{
    local start box
    start=$(now_ms)
    "$dropper" "$wid" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) "$shm/Library" || return 1
    # Looked for every millisecond from one connection: the measure is about that late.
    "$waiter" 'Folder converted' 60 || return 1
    echo $(( $(now_ms) - start ))
    box=$(visible '^Folder converted$')
    xdotool windowactivate --sync "$box" >/dev/null 2>&1
    xdotool key Return
    wait_until 10 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^Folder converted\$')\" ]"
}

cli_round()
{
    local start
    start=$(now_ms)
    "$cli" -r -o "$out" "$shm/Library" > /dev/null 2>&1
    echo $(( $(now_ms) - start ))
}

# A first conversion of each, not counted: every later round is over an earlier one.
window_round > /dev/null || { echo "the window did not sum up the drop"; exit 1; }
cli_round > /dev/null

windows=(); clis=()
for _ in $(seq 1 "$rounds"); do
    windows+=("$(window_round)")
    clis+=("$(cli_round)")
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { printf '%s\n' "$@" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "-" hi }'; }
w=$(median "${windows[@]}"); c=$(median "${clis[@]}")
echo "window, drop to summary box: median $w ms (range $(range "${windows[@]}") ms, $rounds rounds: ${windows[*]})"
echo "zorta-convert -r:            median $c ms (range $(range "${clis[@]}") ms, $rounds rounds: ${clis[*]})"
awk -v w="$w" -v c="$c" 'BEGIN { printf "ratio window / command line: %.2f\n", w / c }'
