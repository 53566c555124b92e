#!/usr/bin/env bash
# Several converters writing into one folder at once, and converters killed mid-run:
# every preset is complete and one converter's text, and nothing is left behind.
#
# usage: concurrent-writers.sh EXE [ROUNDS]
#   ROUNDS: rounds of each contention (default 3, as the test run has it); run by hand
#   with hundreds to soak.
set -u
exe=$1
rounds=${2:-3}
work=$(mktemp -d)
pids=()
# shellcheck disable=SC2317  # run by the trap
cleanup() { local pid; for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT
fail=0
check() { if [ "$1" != "$2" ]; then echo "FAIL: $3: expected [$2], got [$1]"; fail=1; fi; }

source "$(dirname "$0")/../lib/numbered-bank.sh"
source "$(dirname "$0")/../lib/folder-entries.sh"

# count_bad DIR [FIND OPTIONS]: every preset in (or below) a folder is one of the two
# texts; prints how many are not.
count_bad() {
    local dir=$1 a b
    shift
    a=$(md5sum < "$work/a.txt" | cut -d' ' -f1)
    b=$(md5sum < "$work/b.txt" | cut -d' ' -f1)
    find "$dir" "$@" -name '*.xml' -print0 | xargs -0 md5sum | awk -v a="$a" -v b="$b" '$1 != a && $1 != b { n++ } END { print n + 0 }'
}

leftovers() { find "$1" -name '.zorta-convert*' | wc -l; }

# library DIR FILES PROGRAMS VALUE FIRST: FILES files in two subfolders, programs named
# from P<FIRST> on, so that two libraries can overlap by name.
library() {
    local f
    mkdir -p "$1/x" "$1/y"
    for ((f = 0; f < $2; f++)); do
        bank "$work/one-bank" "$3" "$4"
        sed "s/name value=\"P\([0-9]*\)\"/name value=\"P$(($5 + f))-\1\"/" "$work/one-bank" > "$1/$([ $((f % 2)) -eq 0 ] && echo x || echo y)/f$f.xml"
    done
}

# both_at_once LABEL LISTED ARGS... :: ARGS...: two converters at once, one with each
# argument list; both succeed, report nothing and list LISTED presets each.
both_at_once() {
    local label=$1 listed=$2 first=() pa pb ra rb
    shift 2
    while [ "$1" != "::" ]; do first+=("$1"); shift; done
    shift
    "$exe" "${first[@]}" >"$work/out-a" 2>"$work/err-a" & pa=$!
    "$exe" "$@" >"$work/out-b" 2>"$work/err-b" & pb=$!
    pids=("$pa" "$pb")
    wait "$pa"; ra=$?
    wait "$pb"; rb=$?
    check "$ra/$rb" "0/0" "$label: both converters succeed"
    check "$(cat "$work/err-a" "$work/err-b")" "" "$label: no failure reported"
    check "$(wc -l < "$work/out-a")/$(wc -l < "$work/out-b")" "$listed/$listed" "$label: every preset listed"
}

# killed_mid_run COUNT TOTAL ARGS...: converters of TOTAL presets killed with -9 while they
# run, each once it has listed a random number of whole batches (a batch is listed once it
# is on disk), COUNT times. The moment is forced: the converter lists into a pipe that is
# read no further than that, so it stalls there, far from its end (what it lists beyond
# would fill the pipe many times over), and the kill lands mid-run every time; a kill
# that came after the end would prove nothing, and fails the test. Calls after_kill KILL
# LISTED after each kill.
killed_mid_run() {
    local wanted=$1 total=$2 landed pk status listed target
    shift 2
    for ((landed = 1; landed <= wanted; landed++)); do
        target=$((1 + RANDOM % 3 * 1024))
        rm -f "$work/killed-pipe"
        mkfifo "$work/killed-pipe"
        "$exe" "$@" >"$work/killed-pipe" 2>/dev/null & pk=$!
        pids=("$pk")
        exec 3<"$work/killed-pipe"
        # Line by line: a reader of blocks would take lines from the pipe unseen.
        listed=0
        while [ $listed -lt $target ] && IFS= read -r _ <&3; do listed=$((listed + 1)); done
        kill -9 "$pk" 2>/dev/null
        wait "$pk" 2>/dev/null; status=$?
        listed=$((listed + $(wc -l <&3)))
        exec 3<&-
        # 137: ended by the kill, not by finishing.
        if [ $status -ne 137 ] || [ "$listed" -ge "$total" ]; then
            check "$status/$listed" "137/< $total" "kill $landed, with the listing stalled after $target presets, lands mid-run"
            continue
        fi
        after_kill "$landed" "$listed"
    done
}

bank "$work/a.xml" 2000 0
bank "$work/b.xml" 2000 1
"$exe" --output-dir "$work/ref-a" "$work/a.xml" >/dev/null && cp "$work/ref-a/P0.xml" "$work/a.txt"
"$exe" --output-dir "$work/ref-b" "$work/b.xml" >/dev/null && cp "$work/ref-b/P0.xml" "$work/b.txt"
cmp -s "$work/a.txt" "$work/b.txt" && { echo "FAIL: the two banks must convert differently"; exit 1; }

# gated_pair LABEL ARGS... :: ARGS...: as both_at_once, but both converters are held
# at a gate until each has started (it waits to read a line), then let go together,
# so that their first steps, where they make the same new folders, meet.
gated_pair() {
    local label=$1 first=() pa pb ra rb waited=0
    shift
    while [ "$1" != "::" ]; do first+=("$1"); shift; done
    shift
    rm -f "$work/gate"; mkfifo "$work/gate"
    exec 4<>"$work/gate"
    { read -r _ <"$work/gate"; exec "$exe" "${first[@]}"; } >"$work/out-a" 2>"$work/err-a" & pa=$!
    { read -r _ <"$work/gate"; exec "$exe" "$@"; } >"$work/out-b" 2>"$work/err-b" & pb=$!
    pids=("$pa" "$pb")
    # Both asleep in their read (state S), within about a second.
    while [ $waited -lt 1000 ] && ! { [ "$(cut -d' ' -f3 "/proc/$pa/stat" 2>/dev/null)" = S ] && [ "$(cut -d' ' -f3 "/proc/$pb/stat" 2>/dev/null)" = S ]; }; do
        sleep 0.001; waited=$((waited + 1))
    done
    printf '\n\n' >&4
    wait "$pa"; ra=$?
    wait "$pb"; rb=$?
    exec 4>&-
    check "$ra/$rb" "0/0" "$label: both converters succeed"
    check "$(cat "$work/err-a" "$work/err-b")" "" "$label: no failure reported"
}

# Two converters at once into the same folder.
for ((round = 1; round <= rounds; round++)); do
    both_at_once "round $round" 2000 --output-dir "$work/shared" "$work/a.xml" :: --output-dir "$work/shared" "$work/b.xml"
    check "$(entries "$work/shared")" 2000 "round $round: every preset present"
    check "$(count_bad "$work/shared" -maxdepth 1)" 0 "round $round: presets complete and one converter's text"
    check "$(leftovers "$work/shared")" 0 "round $round: nothing left behind"
done

# Killed at random moments while replacing the presets of an earlier conversion.
bank "$work/big-a.xml" 6000 0
bank "$work/big-b.xml" 6000 1
"$exe" --output-dir "$work/killed" "$work/big-a.xml" >/dev/null
after_kill() {
    check "$(entries "$work/killed")" 6000 "kill $1 (after $2 listed): no preset lost"
    check "$(count_bad "$work/killed" -maxdepth 1)" 0 "kill $1 (after $2 listed): every preset the old or the new text"
}
killed_mid_run 6 6000 --output-dir "$work/killed" "$work/big-b.xml"

# Two converters writing overlapping libraries (the same subfolders and names) at once.
library "$work/lib-a" 300 5 0 0
library "$work/lib-b" 300 5 1 150
for ((round = 1; round <= rounds; round++)); do
    rm -rf "$work/libout"
    both_at_once "libraries, round $round" 1500 -r -o "$work/libout" "$work/lib-a" :: -r -o "$work/libout" "$work/lib-b"
    check "$(find "$work/libout" -name '*.xml' | wc -l)" 2250 "libraries, round $round: every preset present"
    check "$(count_bad "$work/libout")" 0 "libraries, round $round: presets complete and one converter's text"
    check "$(leftovers "$work/libout")" 0 "libraries, round $round: nothing left behind"
done

# Two converters let go together on libraries of many subfolders of the same names, into
# a new output folder: each makes every subfolder while the other may be making it.
for ((f = 0; f < 120; f++)); do
    mkdir -p "$work/wide-a/s$f" "$work/wide-b/s$f"
    bank "$work/wide-a/s$f/a.xml" 1 0
    bank "$work/wide-b/s$f/b.xml" 1 1
done
for ((round = 1; round <= rounds; round++)); do
    rm -rf "$work/wideout"
    gated_pair "new subfolders, round $round" -r -o "$work/wideout" "$work/wide-a" :: -r -o "$work/wideout" "$work/wide-b"
    check "$(find "$work/wideout" -name '*.xml' | wc -l)" 120 "new subfolders, round $round: every preset present"
    check "$(leftovers "$work/wideout")" 0 "new subfolders, round $round: nothing left behind"
done

# Killed mid-run while converting a library over an earlier conversion: a library of
# 4,000 presets, so that whole batches remain after the first ones are listed.
library "$work/lib-c" 800 5 1 0
"$exe" -r -o "$work/libkilled" "$work/lib-a" >/dev/null
after_kill() {
    check "$(count_bad "$work/libkilled")" 0 "library kill $1 (after $2 listed): every preset the old or the new text"
}
killed_mid_run 4 4000 -r -o "$work/libkilled" "$work/lib-c"
n=$(find "$work/libkilled" -name '*.xml' | wc -l)
[ "$n" -ge 1500 ] || check "$n" ">= 1500" "library kills: no preset lost"
"$exe" -r -o "$work/libkilled" "$work/lib-a" >/dev/null
check "$(leftovers "$work/libkilled")" 0 "library: leftovers in every subfolder removed by the next run"

# The next conversion into that folder removes what the killed ones left.
bank "$work/one.xml" 1 1
"$exe" --output-dir "$work/killed" "$work/one.xml" >/dev/null
check "$(leftovers "$work/killed")" 0 "leftovers removed by the next conversion"

if [ $fail -eq 0 ]; then echo "concurrent writers: all checks passed"; fi
exit $fail
