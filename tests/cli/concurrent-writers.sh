#!/usr/bin/env bash
# Several converters writing into one folder at once, and converters killed mid-run:
# every preset is complete and one converter's text, and nothing is left behind.
set -u
exe=$1
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
fail=0
check() { if [ "$1" != "$2" ]; then echo "FAIL: $3: expected [$2], got [$1]"; fail=1; fi; }

# bank FILE COUNT VALUE: COUNT programs named P0, P1, ... with one parameter.
bank() {
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<bank><info creator="Velmont Reverb"/><programs>\n'
        for ((i = 0; i < $2; i++)); do
            printf '<program><name value="P%d"/><modules><module><parameters><EQBass v="%s"/></parameters></module></modules></program>\n' "$i" "$3"
        done
        printf '</programs></bank>\n'
    } > "$1"
}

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

# killed_at_random ARGS...: a converter killed with -9 at a random moment of its run.
killed_at_random() {
    local pk
    "$exe" "$@" >/dev/null 2>&1 & pk=$!
    pids=("$pk")
    sleep "0.$((RANDOM % 4))$((RANDOM % 10))"
    kill -9 "$pk" 2>/dev/null
    wait "$pk" 2>/dev/null
}

bank "$work/a.xml" 2000 0
bank "$work/b.xml" 2000 1
"$exe" --output-dir "$work/ref-a" "$work/a.xml" >/dev/null && cp "$work/ref-a/P0.xml" "$work/a.txt"
"$exe" --output-dir "$work/ref-b" "$work/b.xml" >/dev/null && cp "$work/ref-b/P0.xml" "$work/b.txt"
cmp -s "$work/a.txt" "$work/b.txt" && { echo "FAIL: the two banks must convert differently"; exit 1; }

# Two converters at once, a few rounds, into the same folder.
for round in 1 2 3; do
    both_at_once "round $round" 2000 --output-dir "$work/shared" "$work/a.xml" :: --output-dir "$work/shared" "$work/b.xml"
    check "$(ls "$work/shared" | wc -l)" 2000 "round $round: every preset present"
    check "$(count_bad "$work/shared" -maxdepth 1)" 0 "round $round: presets complete and one converter's text"
    check "$(leftovers "$work/shared")" 0 "round $round: nothing left behind"
done

# Killed at random moments while replacing the presets of an earlier conversion.
bank "$work/big-a.xml" 6000 0
bank "$work/big-b.xml" 6000 1
"$exe" --output-dir "$work/killed" "$work/big-a.xml" >/dev/null
for attempt in 1 2 3 4 5 6; do
    killed_at_random --output-dir "$work/killed" "$work/big-b.xml"
    check "$(ls "$work/killed" | wc -l)" 6000 "kill $attempt: no preset lost"
    check "$(count_bad "$work/killed" -maxdepth 1)" 0 "kill $attempt: every preset the old or the new text"
done

# Two converters writing overlapping libraries (the same subfolders and names) at once.
library "$work/lib-a" 300 5 0 0
library "$work/lib-b" 300 5 1 150
for round in 1 2; do
    rm -rf "$work/libout"
    both_at_once "libraries, round $round" 1500 -r -o "$work/libout" "$work/lib-a" :: -r -o "$work/libout" "$work/lib-b"
    check "$(find "$work/libout" -name '*.xml' | wc -l)" 2250 "libraries, round $round: every preset present"
    check "$(count_bad "$work/libout")" 0 "libraries, round $round: presets complete and one converter's text"
    check "$(leftovers "$work/libout")" 0 "libraries, round $round: nothing left behind"
done

# Killed at random moments while converting a library over an earlier conversion.
"$exe" -r -o "$work/libkilled" "$work/lib-a" >/dev/null
for attempt in 1 2 3 4; do
    killed_at_random -r -o "$work/libkilled" "$work/lib-b"
    check "$(count_bad "$work/libkilled")" 0 "library kill $attempt: every preset the old or the new text"
done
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
