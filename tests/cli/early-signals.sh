#!/usr/bin/env bash
# A stop asked for at the very start of a run (SIGTERM) is handled as one asked for
# later: the run ends with its "stopped" line, exit status 143, and nothing left behind.
#
# usage: early-signals.sh EXE [ROUNDS] [--at-exec]
#   ROUNDS: how many runs are signalled (default 5, as the test run has it); by hand, 200.
#   By default each signal is sent the moment the program's handler is in place (the
#   process's caught signals, in /proc, include SIGTERM): nothing the program does from
#   then on may lose it. With --at-exec it is sent the moment the program replaced the
#   shell (its command line is the program's), before the system has loaded it: a
#   signal there ends the process before any of its code can run, so such a run counts
#   as "ended by the system", and the figures are printed, not checked.
set -u
exe=$1
rounds=${2:-5}
at_exec=$([ "${3:-}" = "--at-exec" ] && echo 1 || echo 0)
work=$(mktemp -d)
pid=
# shellcheck disable=SC2317  # run by the trap
cleanup() { [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail=0
check() { if [ "$1" != "$2" ]; then echo "FAIL: $3: expected [$2], got [$1]"; fail=1; fi; }

source "$(dirname "$0")/../lib/numbered-bank.sh"
source "$(dirname "$0")/../lib/folder-entries.sh"

# A library that takes a while, so that the signal always comes before its end.
mkdir -p "$work/lib"
for ((f = 0; f < 200; f++)); do bank "$work/lib/b$f.xml" 5 "$f"; done

# caught PID: true once PID catches SIGTERM (bit 15 of SigCgt).
caught() {
    local line mask
    while IFS= read -r line; do
        case $line in SigCgt:*) mask=${line#SigCgt:}; mask=${mask//[[:space:]]/} ;; esac
    done < "/proc/$1/status"
    [ -n "${mask:-}" ] && (( (16#$mask >> 14) & 1 ))
}

# started PID: true once PID runs the program (its first argument is the program's).
started() {
    local first=
    { IFS= read -r -d '' first < "/proc/$1/cmdline"; } 2>/dev/null
    [ "$first" = "$exe" ]
}

missed=0 ended_by_system=0
for ((round = 1; round <= rounds; round++)); do
    rm -rf "$work/out"
    "$exe" -o "$work/out" "$work/lib" >/dev/null 2>"$work/err" & pid=$!
    # The shell's own child may catch SIGTERM too: the program's handler counts only
    # once the program runs.
    for ((waited = 0; waited < 100000; waited++)); do
        started "$pid" && { [ "$at_exec" = 1 ] || caught "$pid" 2>/dev/null; } && break
        kill -0 "$pid" 2>/dev/null || break
    done
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"; rc=$?
    pid=
    last=$(tail -1 "$work/err")
    if [ "$last" != "zorta-convert: stopped: the presets listed were written, the other files not converted" ]; then
        if [ "$at_exec" = 1 ] && [ ! -s "$work/err" ] && [ "$rc" = 143 ]; then
            ended_by_system=$((ended_by_system + 1))
        else
            missed=$((missed + 1))
            check "$rc:$last" "143:zorta-convert: stopped: the presets listed were written, the other files not converted" "round $round: the early stop's line and status"
        fi
        continue
    fi
    check "$rc" 143 "round $round: exit status of an early stop"
    check "$(find "$work/out" -name '.zorta-convert-*' 2>/dev/null | wc -l)" 0 "round $round: lock and temporaries left after an early stop"
done
echo "early signals: $rounds rounds, $missed without the stopped line, $ended_by_system ended by the system before the program ran"
if [ $fail -eq 0 ]; then echo "early signals: all checks passed"; fi
exit $fail
