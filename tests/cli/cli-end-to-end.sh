#!/usr/bin/env bash
# Runs the built zorta-convert as a user would and checks its streams and exit status.
set -u
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")   # the checks run it from other folders
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if [ "$1" != "$2" ]; then echo "FAIL: $3: expected [$2], got [$1]"; fail=1; fi; }

fixtures="$(dirname "$0")/../fixtures"
source "$(dirname "$0")/../lib/folder-entries.sh"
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

# A dead converter's leftover that cannot be removed (a folder under a temporary's name)
# is told and fails the run; the preset is written all the same.
mkdir -p "$work/stuck/.zorta-convert-1f-aa-0.tmp"
out=$("$exe" -o "$work/stuck" "$work/bank.xml" 2>"$work/err"); rc=$?
check "$rc:$out" "1:$work/stuck/Hall.xml" "a leftover that cannot be removed fails the run"
check "$(cat "$work/err")" "$work/stuck: cannot remove \".zorta-convert-1f-aa-0.tmp\": Is a directory" "a leftover that cannot be removed is told"

# Without --output-dir the presets go under the user's documents folder.
mkdir -p "$work/home"
out=$(HOME="$work/home" "$exe" "$work/bank.xml" 2>/dev/null); rc=$?
check "$rc" 0 "exit status into the default folder"
check "$out" "$work/home/Documents/Kavrel/Velmont Reverb 2/User Presets/Converted/Hall.xml" "default output folder"

# The whole Documents folder, which holds the default output folder: the second run
# gives what the first gave, without taking the first one's presets for inputs.
mkdir -p "$work/home2/Documents/Old"; cp "$work/bank.xml" "$work/home2/Documents/Old/bank.xml"
for i in 1 2; do
    HOME="$work/home2" "$exe" -r "$work/home2/Documents" >"$work/docs$i.txt" 2>"$work/err"; rc=$?
    check "$rc:$(cat "$work/docs$i.txt"):$(cat "$work/err")" "0:$work/home2/Documents/Kavrel/Velmont Reverb 2/User Presets/Converted/Old/Hall.xml:" "run $i over the Documents folder"
done

# A home folder that is not there is not made: a clear line, exit 1, nothing written.
err=$(HOME="$work/gone" "$exe" "$work/bank.xml" 2>&1 >/dev/null); rc=$?
check "$rc:$err" "1:zorta-convert: Your Documents folder could not be found: the home folder \"$work/gone\" does not exist" "a home folder that is not there"
[ ! -e "$work/gone" ]; check "$?" 0 "a home folder that is not there is not made"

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
check "$("$exe" -o "$work/full" "" 2>&1 >/dev/null | sed -n 1p)" "zorta-convert: an empty PATH names no file or folder" "an empty PATH"

# Each preset is listed as it is written.
"$exe" -o "$work/listed" "$work/bank.xml" > "$work/listed.txt"
check "$(cat "$work/listed.txt")" "$work/listed/Hall.xml" "stdout lists the preset"

# A reader that goes away does not stop the run: every preset is written, the run
# fails, and no lock is left. The list is longer than a pipe holds, so writes must fail.
{
    echo '<?xml version="1.0" encoding="UTF-8"?><VelmontReverbBank><info creator="Velmont Reverb"/><programs>'
    for i in $(seq 1 3000); do
        echo "<program><name value=\"A program with a long name to fill the pipe $i\"/><modules/></program>"
    done
    echo '</programs></VelmontReverbBank>'
} > "$work/big.xml"
"$exe" -o "$work/piped" "$work/big.xml" 2>"$work/err" | head -1 >/dev/null; rc=${PIPESTATUS[0]}   # a reader that leaves early, on purpose
check "$rc" 1 "exit status when the reader of stdout went away"
check "$(entries "$work/piped")" 3000 "presets written when the reader of stdout went away"
check "$(entries "$work/piped" '.zorta-convert-*')" 0 "lock and temporaries left when the reader of stdout went away"
"$exe" -o "$work/piped2" "$work/bad.xml" "$work/big.xml" 2>&1 >/dev/null | true; rc=${PIPESTATUS[0]}
check "$rc" 1 "exit status when the reader of stderr went away"
check "$(entries "$work/piped2")" 3000 "presets written when the reader of stderr went away"

# Closed standard descriptors: no input or preset takes their numbers.
"$exe" -o "$work/closed0" "$work/bank.xml" <&- >"$work/stdout.txt" 2>"$work/err"; rc=$?
check "$rc:$(cat "$work/stdout.txt"):$(cat "$work/err")" "0:$work/closed0/Hall.xml:" "a run with standard input closed"
"$exe" -o "$work/closed1" "$work/bad.xml" "$work/bank.xml" >&- 2>"$work/err"; rc=$?
check "$rc" 1 "exit status with standard output closed"
cmp -s "$fixtures/Hall-converted.xml" "$work/closed1/Hall.xml"; check "$?" 0 "bytes of a preset written with standard output closed"
"$exe" -o "$work/closed2" "$work/bad.xml" "$work/bank.xml" <&- >"$work/stdout.txt" 2>&-; rc=$?
check "$rc:$(cat "$work/stdout.txt")" "1:$work/closed2/Hall.xml" "a run with standard input and error closed"
cmp -s "$fixtures/Hall-converted.xml" "$work/closed2/Hall.xml"; check "$?" 0 "bytes of a preset written with standard error closed"

# With standard input closed, the desktop's settings are read all the same: the
# framework's file stream would take descriptor 0, if it were free, for "no file", and
# the presets would go to another folder than the one the settings name.
mkdir -p "$work/home3/.config" "$work/home3/My Documents"
# shellcheck disable=SC2016  # the $HOME of the settings file itself
echo 'XDG_DOCUMENTS_DIR="$HOME/My Documents"' > "$work/home3/.config/user-dirs.dirs"
out=$(env -u XDG_CONFIG_HOME HOME="$work/home3" "$exe" "$work/bank.xml" <&- 2>"$work/err"); rc=$?
check "$rc:$out:$(cat "$work/err")" "0:$work/home3/My Documents/Kavrel/Velmont Reverb 2/User Presets/Converted/Hall.xml:" "the documents folder of the settings with standard input closed"

# A path the system cannot open as written is refused with the reason cat gives.
for typed in "missing/../bank.xml" "bank.xml/" "bank.xml/../bank.xml"; do
    reason=$(cd "$work" && cat "$typed" 2>&1 >/dev/null); reason=${reason#cat: }
    (cd "$work" && "$exe" -o refused "$typed" >"$work/stdout.txt" 2>"$work/err"); rc=$?
    check "$rc:$(cat "$work/stdout.txt"):$(cat "$work/err")" "1::$reason" "$typed refused as the system refuses it"
done
[ ! -e "$work/refused" ]; check "$?" 0 "nothing written for refused paths"

# A mirrored folder whose name holds a line break: one existing path per line.
mkdir -p "$work/lib/Line
break"
cp "$work/bank.xml" "$work/lib/Line
break/a.xml"
"$exe" -r -o "$work/mirrored" "$work/lib" >"$work/stdout.txt" 2>"$work/err"; rc=$?
check "$rc:$(cat "$work/stdout.txt"):$(cat "$work/err")" "0:$work/mirrored/Line_break/Hall.xml:" "a mirrored folder with a line break"
while IFS= read -r line; do
    [ -f "$line" ]; check "$?" 0 "listed path exists: $line"
done < "$work/stdout.txt"

# A library of more subfolders than a run may hold open at once (a low descriptor
# limit): every preset is written, one per subfolder.
for i in $(seq -w 1 150); do mkdir -p "$work/many/D$i"; cp "$work/bank.xml" "$work/many/D$i/a.xml"; done
(ulimit -n 48; "$exe" -r -o "$work/many-out" "$work/many" >"$work/stdout.txt" 2>"$work/err"); rc=$?
check "$rc:$(wc -l <"$work/stdout.txt"):$(cat "$work/err")" "0:150:" "a library of many subfolders under a low descriptor limit"
check "$(find "$work/many-out" -name 'Hall.xml' | wc -l):$(find "$work/many-out" -name '.zorta-convert-*' | wc -l)" "150:0" "every subfolder's preset, nothing left behind"

# A library whose banks sit beside subfolders of the same names (k001.xml beside k001/),
# under a descriptor limit that holds few folders open: every preset, nothing left.
# Each bank's program has a name of its own, so that none is written under another.
for i in $(seq -w 1 60); do mkdir -p "$work/paired/k$i"; sed "s/\"Hall\"/\"Hall k$i\"/" "$work/bank.xml" > "$work/paired/k$i.xml"; cp "$work/bank.xml" "$work/paired/k$i/a.xml"; done
(ulimit -n 40; "$exe" -r -o "$work/paired-out" "$work/paired" >"$work/stdout.txt" 2>"$work/err"); rc=$?
check "$rc:$(wc -l <"$work/stdout.txt"):$(cat "$work/err")" "0:120:" "banks beside subfolders of the same names under a low descriptor limit"
check "$(find "$work/paired-out" -name '.zorta-convert-*' | wc -l)" 0 "nothing left behind by the paired library"

# A run into its own library, twice: the second gives what the first gave.
for i in 1 2; do
    "$exe" -r -o "$work/paired/Converted" "$work/paired" >"$work/stdout$i.txt" 2>"$work/err$i"; rc=$?
    check "$rc:$(wc -l <"$work/stdout$i.txt"):$(cat "$work/err$i")" "0:120:" "run $i into an output folder inside the library"
done
cmp -s "$work/stdout1.txt" "$work/stdout2.txt"; check "$?" 0 "the same list from both runs into the library"

# A stop asked for mid-run (Ctrl+C, kill, a closed terminal): the batch in flight is
# written, the lock and every temporary are gone, what was written is listed, and the
# exit status is 128 plus the signal's number. The run is provably mid-way: its first
# preset is listed, and the list is longer than a pipe holds, so the run waits on its
# reader until the signal has been sent. Long names fill the pipe sooner.
long=$(printf 'L%.0s' $(seq 1 150))
{
    echo '<?xml version="1.0" encoding="UTF-8"?><VelmontReverbBank><info creator="Velmont Reverb"/><programs>'
    for i in $(seq 1 1500); do
        echo "<program><name value=\"$long $i\"/><modules/></program>"
    done
    echo '</programs></VelmontReverbBank>'
} > "$work/stop.xml"
for f in 1 2 3 4; do sed "s/L /L$f /" "$work/stop.xml" > "$work/stop$f.xml"; done
stop_run() {   # stop_run SIGNAL NUMBER_OF_SIGNALS [OPTION]: leaves the exit status in rc
    rm -rf "$work/stopped" "$work/stop.fifo"; mkfifo "$work/stop.fifo"
    # A background job starts with SIGINT ignored, as the shell does it: not here.
    env --default-signal=INT,TERM,HUP "$exe" ${3:+"$3"} -o "$work/stopped" "$work"/stop[1-4].xml >"$work/stop.fifo" 2>"$work/err" & local pid=$!
    exec 3<"$work/stop.fifo"
    IFS= read -r first <&3
    for ((n = 0; n < $2; n++)); do kill -s "$1" "$pid"; done
    { echo "$first"; cat <&3; } >"$work/stdout.txt"
    exec 3<&-
    wait "$pid"; rc=$?
}
for sig in INT:130 TERM:143 HUP:129; do
    stop_run "${sig%:*}" 1
    check "$rc" "${sig#*:}" "exit status when stopped by SIG${sig%:*}"
    listed=$(wc -l <"$work/stdout.txt")
    [ "$listed" -gt 0 ] && [ "$listed" -lt 6000 ]; check "$?" 0 "SIG${sig%:*} stopped the run mid-way ($listed of 6000 listed)"
    check "$(entries "$work/stopped")" "$listed" "every preset written after SIG${sig%:*} is listed"
    check "$(entries "$work/stopped" '.zorta-convert-*')" 0 "lock and temporaries left after SIG${sig%:*}"
    missing=0; while IFS= read -r line; do [ -s "$line" ] || missing=$((missing + 1)); done <"$work/stdout.txt"
    check "$missing" 0 "presets listed after SIG${sig%:*} that are not there"
    check "$(cat "$work/err")" "zorta-convert: stopped: the presets listed were written, the other files not converted" "message after SIG${sig%:*}"
done

# A dry run stopped says what it would have written, and has written nothing.
stop_run TERM 1 -n
check "$rc:$(cat "$work/err")" "143:zorta-convert: stopped: the presets listed would be written, the other files not converted" "a dry run stopped by SIGTERM"
[ ! -e "$work/stopped" ]; check "$?" 0 "a stopped dry run makes no output folder"

# A second signal ends the run at once; the next run into the folder cleans up after it.
stop_run INT 2
check "$rc" 130 "exit status after a second SIGINT"
"$exe" -o "$work/stopped" "$work/bank.xml" >/dev/null 2>&1; rc=$?
check "$rc:$(entries "$work/stopped" '.zorta-convert-*')" "0:0" "the next run removes what a second signal left"

# A reader that takes nothing (a paused pager) holds up no stop: one signal ends the run
# within about a second while the stream cannot be written, what was written is
# complete, nothing is left, and the listing that could not be written is given up.
# The stream is a pipe that the test holds open and never reads; the signal is sent
# once the run has committed a batch, whose list is longer than the pipe holds.
mkdir "$work/rejected"
for ((i = 0; i < 700; i++)); do printf 'x' > "$work/rejected/$i-$long.xml"; done
stalled_stop() {   # stalled_stop SIGNAL STREAM: STREAM (1 or 2) stalls; leaves rc and took
    local pid started waited=0
    rm -rf "$work/stalled" "$work/stall.fifo"; mkfifo "$work/stall.fifo"
    if [ "$2" = 1 ]; then
        env --default-signal=INT,TERM,HUP "$exe" -o "$work/stalled" "$work/stop1.xml" "$work/stop2.xml" >"$work/stall.fifo" 2>"$work/err" & pid=$!
    else
        env --default-signal=INT,TERM,HUP "$exe" -o "$work/stalled" "$work/stop1.xml" "$work"/rejected/*.xml "$work/stop2.xml" 2>"$work/stall.fifo" >"$work/stdout.txt" & pid=$!
    fi
    exec 3<"$work/stall.fifo"
    while [ "$(find "$work/stalled" -maxdepth 1 -name '*.xml' 2>/dev/null | wc -l)" -lt 1024 ] && [ $waited -lt 600 ]; do
        sleep 0.05; waited=$((waited + 1))
    done
    started=$EPOCHREALTIME
    kill -s "$1" "$pid"
    waited=0
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt 200 ]; do sleep 0.05; waited=$((waited + 1)); done
    took=$(( (${EPOCHREALTIME/./} - ${started/./}) / 1000 ))
    kill -9 "$pid" 2>/dev/null
    wait "$pid"; rc=$?
    cat <&3 >"$work/stalled-list.txt"
    exec 3<&-
}
for run in INT:130:1 TERM:143:1 HUP:129:1 TERM:143:2; do
    sig=${run%%:*}; status=${run#*:}; status=${status%:*}; stream=${run##*:}
    stalled_stop "$sig" "$stream"
    name="SIG$sig while standard $([ "$stream" = 1 ] && echo output || echo error) stalls"
    check "$rc" "$status" "exit status of $name (after $took ms)"
    [ "$took" -lt 3000 ]; check "$?" 0 "$name ends the run within about a second (took $took ms)"
    check "$(find "$work/stalled" -name '.zorta-convert-*' | wc -l)" 0 "lock and temporaries left after $name"
    check "$(grep -L '</VelmontReverbParams>' "$work"/stalled/*.xml | wc -l)" 0 "presets written incomplete after $name"
    if [ "$stream" = 1 ]; then
        listed=$(wc -l <"$work/stalled-list.txt")
        [ "$listed" -lt "$(find "$work/stalled" -name '*.xml' | wc -l)" ]; check "$?" 0 "the listing is given up after $name ($listed listed)"
    fi
done

# Paths deeper than PATH_MAX, which the system takes a piece at a time: what cat opens
# from inside a deep folder converts, and deep output folders work as any other.
fixtures_abs=$(cd "$fixtures" && pwd)
long=$(printf 'd%.0s' $(seq 200))
deep_path() { local p=$1 i; for i in $(seq 25); do p=$p/$long; done; echo "$p"; }   # 5,000 bytes deeper
in_deep() {   # in_deep FOLDER COMMAND...: runs COMMAND 25 levels below FOLDER, made as needed
    local top=$1 i; shift
    (mkdir -p "$top" && cd "$top" && for i in $(seq 25); do mkdir -p "$long" && cd "$long" || exit 99; done && "$@")
}
deep=$(deep_path "$work/deeplib")
in_deep "$work/deeplib" cp "$fixtures_abs/hall.xml" bank.xml
"$exe" -r -o "$work/deep-out" "$work/deeplib" >"$work/stdout.txt" 2>"$work/err"; rc=$?
check "$rc:$(cat "$work/stdout.txt"):$(cat "$work/err")" "0:$(deep_path "$work/deep-out")/Hall.xml:" "a bank deeper than PATH_MAX in a library"
in_deep "$work/deep-out" cmp -s "$fixtures_abs/Hall-converted.xml" Hall.xml; check "$?" 0 "bytes of a preset deeper than PATH_MAX"

# Typed in the deep folder, each path is what cat reads there: links and ".." as the
# system follows them (up/.. is the link target's parent, sub), or cat's reason.
# shellcheck disable=SC2016  # $1 is the inner shell's
in_deep "$work/deeplib" sh -c 'mkdir -p sub/inner && ln -s sub/inner up && ln -s loop loop && cp "$1" sub/bank.xml' sh "$fixtures_abs/varied.xml"
for typed in bank.xml "up/../bank.xml" "../$long/bank.xml" "missing/../bank.xml" "bank.xml/" "loop/a.xml"; do
    reason=$(in_deep "$work/deeplib" cat "$typed" 2>&1 >"$work/viacat.xml"); reason=${reason#cat: }
    rm -rf "$work/deep-expected" "$work/deep-got"
    [ -z "$reason" ] && "$exe" -o "$work/deep-expected" "$work/viacat.xml" >/dev/null 2>&1
    in_deep "$work/deeplib" "$exe" -o "$work/deep-got" "$typed" >/dev/null 2>"$work/err"; rc=$?
    if [ -z "$reason" ]; then
        diff -r "$work/deep-expected" "$work/deep-got" >/dev/null; check "$rc:$?:$(cat "$work/err")" "0:0:" "$typed typed in a folder deeper than PATH_MAX"
    else
        check "$rc:$(cat "$work/err")" "1:$reason" "$typed refused in a folder deeper than PATH_MAX as cat refuses it"
    fi
done

# A dry run there meets what the real run meets: a folder in the way of a preset.
in_deep "$work/deeplib" mkdir -p dry/Hall.xml
for flag in -n ""; do
    in_deep "$work/deeplib" "$exe" $flag -o dry "$fixtures_abs/hall.xml" >"$work/stdout.txt" 2>"$work/err$flag"; rc=$?
    check "$rc:$(cat "$work/stdout.txt"):$(grep -c "(a folder of that name is in the way)" "$work/err$flag")" "1::1" "a folder in the way in a deep output folder (${flag:-written})"
done
cmp -s "$work/err-n" "$work/err"; check "$?" 0 "a dry run in a deep output folder reports what the run reports"

# A relative output folder typed there, inside the library, run twice: never walked,
# the same list, a dead writer's temporary removed, nothing left.
for i in 1 2; do
    in_deep "$work/deeplib" "$exe" -r -o Converted "$work/deeplib" >"$work/stdout$i.txt" 2>"$work/err$i"; rc=$?
    check "$rc:$(wc -l <"$work/stdout$i.txt"):$(cat "$work/err$i")" "0:5:" "run $i into an output folder deeper than PATH_MAX"
    in_deep "$work/deeplib" touch "Converted/$long/.zorta-convert-7ffffffe-1-0.tmp"
done
check "$(grep -cF "$deep/Converted$(deep_path '')/" "$work/stdout1.txt")" 5 "presets mirrored into a deep output folder"
cmp -s "$work/stdout1.txt" "$work/stdout2.txt"; check "$?" 0 "the same list from both runs into a deep output folder"
check "$(find "$work/deeplib" -name '.zorta-convert-*' | wc -l)" 1 "only the temporary planted after the last run is left"
check "$(find "$work/deeplib" -path '*/Converted/*' -name Hall.xml -execdir cmp -s "$fixtures_abs/Hall-converted.xml" {} \; -print | wc -l)" 1 "bytes in a deep output folder"

# An output folder 20,000 names deep, all to be made: each made once, from its parent
# (made parent by parent from their full paths, this took minutes and hundreds of MB).
timeout 120 "$exe" -o "$work/made/$(printf 'a/%.0s' $(seq 20000))" "$work/bank.xml" >"$work/stdout.txt" 2>"$work/err"; rc=$?
check "$rc:$(wc -l <"$work/stdout.txt"):$(cat "$work/err")" "0:1:" "an output folder 20,000 names deep, made at once"

# A file the system does not let us read is reported with the system's reason, as cat
# gives it, not as a damaged file. Root reads every file, so root runs this as nobody.
unreadable="$work/unreadable"
mkdir -p "$unreadable"
cp "$fixtures/hall.xml" "$unreadable/locked.xml"
chmod 000 "$unreadable/locked.xml"
as_user=()
reader=$exe
if [ "$(id -u)" -eq 0 ]; then
    # A copy nobody can reach, wherever the build lies.
    cp "$exe" "$work/reader"
    reader=$work/reader
    chmod 755 "$work" "$unreadable" "$reader"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
for typed in "$unreadable/locked.xml" "$unreadable"; do
    out=$("${as_user[@]}" "$reader" -n -o "$work/never" "$typed" 2>"$work/err"); rc=$?
    check "$rc:$out" "1:" "exit status and stdout for an unreadable file ($typed)"
    check "$(cat "$work/err")" "$unreadable/locked.xml: Permission denied" "stderr for an unreadable file ($typed)"
done

# A folder that may be listed but not entered, and one that may not be listed: each is
# reported with the system's reason and fails the run; the rest is converted.
mkdir -p "$work/guarded/listed-only" "$work/guarded/closed"
cp "$fixtures/hall.xml" "$work/guarded/bank.xml"
cp "$fixtures/hall.xml" "$work/guarded/listed-only/a.xml"; cp "$fixtures/hall.xml" "$work/guarded/closed/a.xml"
mkdir -m 777 "$work/guarded-out"; chmod 755 "$work/guarded"; chmod 444 "$work/guarded/listed-only"; chmod 111 "$work/guarded/closed"
for flag in -n ""; do
    "${as_user[@]}" "$reader" -r $flag -o "$work/guarded-out" "$work/guarded" >"$work/stdout.txt" 2>"$work/err"; rc=$?
    check "$rc:$(cat "$work/stdout.txt"):$(sort "$work/err")" "1:$work/guarded-out/Hall.xml:$work/guarded/closed: cannot read the folder: Permission denied
$work/guarded/listed-only: cannot read the folder: Permission denied" "folders that cannot be entered or listed (${flag:-written})"
done
chmod 755 "$work/guarded/listed-only" "$work/guarded/closed"

# Names are the bytes the system gave: one that is not strict UTF-8 (an overlong "/" or
# "..", an encoded surrogate) is reported with its bytes escaped and fails the run, and
# never leads anywhere but to itself. Every run ends, and nothing outside is read.
mkdir -p "$work/names/P/L/$(printf '\xc0\xaf')" "$work/names/P/L/$(printf '\xc0\xae\xc0\xae')" "$work/names/P/L/$(printf '\xed\xa0\x80')"
cp "$fixtures/hall.xml" "$work/names/P/x.xml"; cp "$fixtures/hall.xml" "$work/names/P/L/bank.xml"
cp "$fixtures/varied.xml" "$work/names/P/L/$(printf '\xc0\xaf') bank.xml"
for d in "$(printf '\xc0\xaf')" "$(printf '\xc0\xae\xc0\xae')" "$(printf '\xed\xa0\x80')"; do cp "$fixtures/hall.xml" "$work/names/P/L/$d/in.xml"; done
for flag in -n ""; do
    timeout 60 "$exe" -r $flag -o "$work/names/out" "$work/names/P/L" >"$work/stdout.txt" 2>"$work/err"; rc=$?
    check "$rc:$(cat "$work/stdout.txt"):$(cat "$work/err")" "1:$work/names/out/Hall.xml:$work/names/P/L/\\xC0\\xAE\\xC0\\xAE: the name is not valid UTF-8, so its presets cannot be named: not converted
$work/names/P/L/\\xC0\\xAF: the name is not valid UTF-8, so its presets cannot be named: not converted
$work/names/P/L/\\xC0\\xAF bank.xml: the name is not valid UTF-8, so its presets cannot be named: not converted
$work/names/P/L/\\xED\\xA0\\x80: the name is not valid UTF-8, so its presets cannot be named: not converted" "names that are not strict UTF-8 in a library (${flag:-written})"
done
"$exe" -o "$work/names/out" "$work/names/P/L/$(printf '\xc0\xaf') bank.xml" >"$work/stdout.txt" 2>"$work/err"; rc=$?
check "$rc:$(cat "$work/stdout.txt"):$(cat "$work/err")" "1::$work/names/P/L/\\xC0\\xAF bank.xml: the name is not valid UTF-8, so its presets cannot be named: not converted" "a typed PATH that is not strict UTF-8"
"$exe" -o "$work/names/$(printf '\xc0\xaf')" "$work/bank.xml" >"$work/stdout.txt" 2>"$work/err"; rc=$?
check "$rc:$(cat "$work/stdout.txt"):$(cat "$work/err")" "1::zorta-convert: $work/names/\\xC0\\xAF: the path is not valid UTF-8" "an output folder that is not strict UTF-8"

# A library holding a subfolder of its own name, converted into its parent
# (-r -o P P/Lib): the presets of Lib/Lib would go into the library itself, so every
# run refuses at once, says why, and writes nothing.
mkdir -p "$work/nest/P/Lib/Lib"; cp "$fixtures/hall.xml" "$work/nest/P/Lib/top.xml"; cp "$fixtures/varied.xml" "$work/nest/P/Lib/Lib/inner.xml"
for i in 1 2; do
    "$exe" -r -o "$work/nest/P" "$work/nest/P/Lib" >"$work/stdout$i.txt" 2>"$work/err$i"; rc=$?
    check "$rc:$(cat "$work/stdout$i.txt"):$(cat "$work/err$i")" "1::$work/nest/P/Lib/Lib: its presets would go into \"$work/nest/P/Lib\", a folder this run reads, and a second run would take them for inputs: nothing converted" "run $i of a library into its parent with a subfolder of its name"
done
check "$(find "$work/nest" -type f | sort | tr '\n' ' ')" "$work/nest/P/Lib/Lib/inner.xml $work/nest/P/Lib/top.xml " "nothing written by the refused runs"

# An editor saves a file of the library again while the run works on a large bank
# (a new file moved over the old one); a later bank has a program of that file's name.
# The file as saved stays, and the preset is reported as not written; the file saved is
# another file than the one listed, so it is told as changed and not read.
mkdir -p "$work/saved"
{
    echo '<?xml version="1.0" encoding="UTF-8"?><VelmontReverbBank><info creator="Velmont Reverb"/><programs>'
    for i in $(seq 1 6000); do echo "<program><name value=\"$long $i\"/><modules/></program>"; done
    echo '</programs></VelmontReverbBank>'
} > "$work/saved/0big.xml"
cp "$fixtures/hall.xml" "$work/saved/a.xml"
sed 's/"Hall"/"a"/' "$fixtures/hall.xml" > "$work/saved/z.xml"
sed 's/"Hall"/"Edited"/' "$fixtures/hall.xml" > "$work/edited.xml"
rm -f "$work/saved.fifo"; mkfifo "$work/saved.fifo"
"$exe" -o "$work/saved" "$work/saved" >"$work/saved.fifo" 2>"$work/err" & pid=$!
exec 3<"$work/saved.fifo"
IFS= read -r first <&3
cp "$work/edited.xml" "$work/saved/.a.xml.new" && mv "$work/saved/.a.xml.new" "$work/saved/a.xml"
{ echo "$first"; cat <&3; } >"$work/stdout.txt"
exec 3<&-
wait "$pid"; rc=$?
cmp -s "$work/edited.xml" "$work/saved/a.xml"; check "$rc:$?" "1:0" "a file saved again mid-run is kept"
check "$(grep -c '"a.xml" (a file this run converts has that name, and an input is never replaced)' "$work/err")" 1 "the preset that would replace the saved file is reported"
check "$(grep -cx "$work/saved/a.xml: the file changed while the run went on: not converted" "$work/err"):$(grep -c "Edited.xml" "$work/stdout.txt")" "1:0" "the file as saved is told as changed, not read"

# Held between the listing and the reading by its own full output pipe (the first line
# read, then nothing until the change is made), the run finds one folder of the library
# swapped for a link to a folder outside, and another renamed: both are told, with the
# path, and nothing outside the library is read.
mkdir -p "$work/swap/Lib/sub" "$work/swap/Lib/sub2" "$work/swap/Outside/sub"
cp "$work/saved/0big.xml" "$work/swap/Lib/0big.xml"
cp "$fixtures/hall.xml" "$work/swap/Lib/sub/b.xml"; cp "$fixtures/hall.xml" "$work/swap/Lib/sub2/c.xml"
sed 's/"Hall"/"Outside"/' "$fixtures/hall.xml" > "$work/swap/Outside/sub/b.xml"
rm -f "$work/swap.fifo"; mkfifo "$work/swap.fifo"
"$exe" -r -o "$work/swap/out" "$work/swap/Lib" >"$work/swap.fifo" 2>"$work/err" & pid=$!
exec 3<"$work/swap.fifo"
IFS= read -r first <&3
mv "$work/swap/Lib/sub" "$work/swap/away" && ln -s "$work/swap/Outside/sub" "$work/swap/Lib/sub"
mv "$work/swap/Lib/sub2" "$work/swap/Lib/renamed"
{ echo "$first"; cat <&3; } >"$work/stdout.txt"
exec 3<&-
wait "$pid"; rc=$?
check "$rc:$(grep -c "Outside" "$work/stdout.txt")" "1:0" "folders changed mid-run fail the run, and nothing outside is read"
check "$(grep -c "^$work/swap/Lib/sub/b.xml: its folder \"$work/swap/Lib/sub\" changed while the run went on" "$work/err"):$(grep -c "^$work/swap/Lib/sub2/c.xml: its folder \"$work/swap/Lib/sub2\" changed while the run went on" "$work/err")" "1:1" "a folder swapped for a link and a folder renamed are told as changed"

if [ $fail -eq 0 ]; then echo "cli end-to-end: all checks passed"; fi
exit $fail
