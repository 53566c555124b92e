#!/usr/bin/env bash
# Runs the built zorta-convert as a user would and checks its streams and exit status.
set -u
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if [ "$1" != "$2" ]; then echo "FAIL: $3: expected [$2], got [$1]"; fail=1; fi; }

fixtures="$(dirname "$0")/../fixtures"
cp "$fixtures/hall.xml" "$work/bank.xml"
printf 'hello' > "$work/bad.xml"

# A preset converts to the expected bytes; the path goes to stdout.
out=$("$exe" --output-dir "$work/out" "$work/bank.xml" 2>"$work/err"); rc=$?
check "$rc" 0 "exit status of a good conversion"
check "$out" "$work/out/Hall.xml" "stdout of a good conversion"
check "$(cat "$work/err")" "" "stderr of a good conversion"
cmp -s "$fixtures/Hall-converted.xml" "$work/out/Hall.xml"; check "$?" 0 "bytes of Hall.xml"

# A rejection goes to stderr and fails the run; the good file is still converted.
out=$("$exe" --output-dir "$work/out2" "$work/bad.xml" "$work/bank.xml" 2>"$work/err"); rc=$?
check "$rc" 1 "exit status with a rejected file"
check "$out" "$work/out2/Hall.xml" "stdout with a rejected file"
check "$(cat "$work/err")" "$work/bad.xml: Invalid file: This is not an Kavrel preset file! Please verify that you supplied the correct file" "stderr with a rejected file"

# Without --output-dir the presets go under the user's documents folder.
out=$(HOME="$work/home" "$exe" "$work/bank.xml" 2>/dev/null); rc=$?
check "$rc" 0 "exit status into the default folder"
check "$out" "$work/home/Documents/Kavrel/Velmont Reverb 2/User Presets/Converted/Hall.xml" "default output folder"

# No home folder at all (no $HOME, an account the system does not know): a clear line,
# exit 1, and nothing written, neither in the working folder nor at the root.
if [ "$(id -u)" = 0 ]; then
    mkdir -m 777 "$work/cwd"; chmod 755 "$work"; exe_path=$(realpath "$exe")
    err=$(cd "$work/cwd" && env -i setpriv --reuid=54321 --regid=54321 --clear-groups "$exe_path" "$work/bank.xml" 2>&1 >/dev/null); rc=$?
    check "$rc" 1 "exit status without a home folder"
    check "$err" "zorta-convert: Your Documents folder could not be found: there is no home folder (\$HOME is not set and the account names none)" "message without a home folder"
    check "$(ls -A "$work/cwd")" "" "nothing is written into the working folder without a home folder"
    [ ! -e /Documents ] && [ ! -e /Kavrel ]; check "$?" 0 "nothing is written at the root without a home folder"
fi

"$exe" 2>/dev/null; check "$?" 2 "exit status without arguments"
check "$("$exe" --version)" "Zorta Preset Converter 1.0.1" "version"

# Output the shell can trust: a stream that cannot be written fails the run.
"$exe" -o "$work/full" "$work/bank.xml" >/dev/full 2>/dev/null; rc=$?
[ "$rc" -ne 0 ]; check "$?" 0 "stdout to a full disk fails the run (exit $rc)"
"$exe" -o "$work/full" "$work/bad.xml" 2>/dev/full >/dev/null; rc=$?
[ "$rc" -ne 0 ]; check "$?" 0 "stderr to a full disk fails the run (exit $rc)"
check "$("$exe" -o "$work/full" "" 2>&1 >/dev/null | head -1)" "zorta-convert: an empty PATH names no file or folder" "an empty PATH"

# Each preset is listed as it is written.
"$exe" -o "$work/listed" "$work/bank.xml" > "$work/listed.txt"
check "$(cat "$work/listed.txt")" "$work/listed/Hall.xml" "stdout lists the preset"

if [ $fail -eq 0 ]; then echo "cli end-to-end: all checks passed"; fi
exit $fail
