#!/usr/bin/env bash
# Applies each mutant of cases.txt, one at a time, to a copy of the tree, builds it and
# runs the tests the case names: every mutant removes one safeguard, so every one must
# make some test fail. A mutant that survives, or whose text is no longer found exactly
# once, fails the script.
#
# usage: tests/mutation/run-mutants.sh [-j JOBS] [CASE ...]
#   CASE: names of cases to run (default: all). The copy and its build are kept in
#   build-mutation/ between runs, so a second run only rebuilds what a mutant touches.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cases_file="$top/tests/mutation/cases.txt"
jobs=$(nproc)
if [ "${1:-}" = "-j" ]; then jobs=$2; shift 2; fi
wanted=("$@")

copy="$top/build-mutation/tree"
build="$top/build-mutation/build"
mkdir -p "$copy"

# The tree as it is now, committed or not (build folders and ignored files left out).
# Only what differs from the copy is written, stamped now: a file put back with its own
# older time would look older than the objects built from a mutant, and not be rebuilt.
while IFS= read -r -d '' file; do
    if ! cmp -s "$top/$file" "$copy/$file"; then
        mkdir -p "$(dirname "$copy/$file")"
        cp "$top/$file" "$copy/$file"
    fi
done < <(cd "$top" && git ls-files -z --cached --others --exclude-standard)

cmake -S "$copy" -B "$build" -DCMAKE_BUILD_TYPE=Release >"$top/build-mutation/configure.log" 2>&1
cmake --build "$build" -j"$jobs" >"$top/build-mutation/build.log" 2>&1

# One block per case, fields "name:", "file:", "find:", "replace:", "promise:" and
# "tests:" (a ctest regular expression); blocks end at a blank line.
names=() files=() finds=() replaces=() promises=() tests=()
add_case() {
    [ -n "${c_name:-}" ] || return 0
    names+=("$c_name"); files+=("$c_file"); finds+=("$c_find"); replaces+=("$c_replace")
    promises+=("$c_promise"); tests+=("$c_tests")
    c_name="" c_file="" c_find="" c_replace="" c_promise="" c_tests=""
}
c_name="" c_file="" c_find="" c_replace="" c_promise="" c_tests=""
while IFS= read -r line || [ -n "$line" ]; do
    case "$line" in
        "#"*) ;;
        "") add_case ;;
        name:*) c_name=${line#name: } ;;
        file:*) c_file=${line#file: } ;;
        find:*) c_find=${line#find: } ;;
        replace:*) c_replace=${line#replace: } ;;
        promise:*) c_promise=${line#promise: } ;;
        tests:*) c_tests=${line#tests: } ;;
        *) echo "cases.txt: cannot read the line: $line" >&2; exit 2 ;;
    esac
done < "$cases_file"
add_case

is_wanted() {
    local w
    [ ${#wanted[@]} -eq 0 ] && return 0
    for w in "${wanted[@]}"; do [ "$w" = "$1" ] && return 0; done
    return 1
}

# mutate FILE FIND REPLACE: replaces the one occurrence of FIND; fails when there is not
# exactly one.
mutate() {
    FIND=$2 REPLACE=$3 perl -0777 -i -pe '
        my $n = () = /\Q$ENV{FIND}\E/g;
        die "found $n times\n" unless $n == 1;
        s/\Q$ENV{FIND}\E/$ENV{REPLACE}/;' "$1"
}

survived=0 stale=0 killed=0
printf '%-44s %-9s %s\n' "case" "verdict" "promise"
for i in "${!names[@]}"; do
    is_wanted "${names[$i]}" || continue
    target="$copy/${files[$i]}"
    cp -p "$target" "$target.orig"
    verdict=killed
    if ! mutate "$target" "${finds[$i]}" "${replaces[$i]}" 2>"$build/mutate.err"; then
        verdict="stale ($(cat "$build/mutate.err"))"
    elif ! cmake --build "$build" -j"$jobs" >"$build/mutant-build.log" 2>&1; then
        verdict="stale (does not build: $build/mutant-build.log)"
    elif ctest --test-dir "$build" -R "${tests[$i]}" -j"$jobs" --timeout 600 \
            >"$build/mutant-${names[$i]}.log" 2>&1; then
        verdict=SURVIVED
    fi
    mv "$target.orig" "$target"
    touch "$target"
    case "$verdict" in
        killed) killed=$((killed + 1)) ;;
        SURVIVED) survived=$((survived + 1)) ;;
        *) stale=$((stale + 1)) ;;
    esac
    printf '%-44s %-9s %s\n' "${names[$i]}" "$verdict" "${promises[$i]}"
done
cmake --build "$build" -j"$jobs" >"$top/build-mutation/build.log" 2>&1
echo "mutants: $killed killed, $survived survived, $stale stale"
[ $survived -eq 0 ] && [ $stale -eq 0 ]
