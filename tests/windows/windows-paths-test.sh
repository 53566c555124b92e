#!/usr/bin/env bash
# zorta-convert.exe under Wine, in a prefix of its own, against what Windows does to a
# name: an input spelled otherwise (trailing dots and spaces, "." and "..", a
# drive-relative or a short name) is never replaced by its own preset; files named as
# devices are read as files; output folder names are taken as Windows reads them; and
# two converters at once write into one folder.
#
# usage: windows-paths-test.sh ZORTA_CONVERT_EXE
set -u
convert_exe=$(realpath "$1")

here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../fixtures"
source "$here/../lib/wine-prefix.sh"
source "$here/../lib/numbered-bank.sh"
source "$here/../lib/folder-entries.sh"

# A run that hangs fails its check instead of the whole test.
run() { DISPLAY='' timeout 120 wine "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }

# preset FILE PROGRAM: a one-program bank.
preset() { sed "s/\"Hall\"/\"$2\"/" "$fixtures/hall.xml" > "$1"; }

#------------------------------------------------------------------------------
echo "== an input is never replaced, whatever its spelling"
# D/Hall.xml holds a program named Hall: converted into D, its preset's target is the
# bank itself. Each spelling is typed in the folder given beside it.
mkdir -p "$work/D/sub"
preset "$work/D/Long Hall Name.xml" "Long Hall Name"
short=$(cd "$work/D" && DISPLAY='' wine cmd /c 'dir /x' 2>/dev/null | tr -d '\r' | awk '/ Long Hall Name\.xml$/ { print $(NF - 3) }')
[ -n "$short" ] && [ "$short" != "Long Hall Name.xml" ]; check $? "Wine gives the bank a short name ($short)"

while IFS='|' read -r label cwd typed; do
    cp "$fixtures/hall.xml" "$work/D/Hall.xml"
    cp "$work/D/Long Hall Name.xml" "$work/long.before"
    out=$(cd "$work/$cwd" && run "$convert_exe" -o "$(winpath "$work/D")" "$typed" 2>"$work/err"); status=$?
    [ $status -eq 1 ] && [ -z "$out" ] && grep -q 'an input is never replaced' "$work/err" \
        && cmp -s "$fixtures/hall.xml" "$work/D/Hall.xml" && cmp -s "$work/long.before" "$work/D/Long Hall Name.xml"
    check $? "$label: refused, the bank kept (exit $status, $(tr -d '\r' < "$work/err"))"
done <<EOF
as typed plainly|.|D\\Hall.xml
a trailing dot|.|D\\Hall.xml.
a trailing space|.|D\\Hall.xml 
dots and spaces|.|D\\Hall.xml. .
a "." step and a trailing dot|.|D\\.\\Hall.xml.
a ".." step|.|D\\sub\\..\\Hall.xml
a ".." step through a missing folder|.|D\\missing\\..\\Hall.xml
forward slashes|.|D/./Hall.xml
drive-relative, typed inside D|D|Z:Hall.xml
drive-relative with a trailing dot|D|Z:Hall.xml.
the short name|D|$short
the short name with a trailing dot|D|$short.
EOF

#------------------------------------------------------------------------------
echo "== files named as devices are files"
mkdir -p "$work/devices"
for name in aux com1 CON nul lpt1; do
    preset "$work/devices/$name.xml" "From $name"
done
for name in aux com1 CON nul lpt1; do
    out=$(run "$convert_exe" -o "$(winpath "$work/from-$name")" "$(winpath "$work/devices/$name.xml")" 2>"$work/err"); status=$?
    [ $status -eq 0 ] && [ -f "$work/from-$name/From $name.xml" ]
    check $? "$name.xml alone is read as the file it is (exit $status, $(tr -d '\r' < "$work/err"))"
done
out=$(cd "$work/devices" && run "$convert_exe" -o "$(winpath "$work/from-typed")" aux.xml 2>"$work/err"); status=$?
[ $status -eq 0 ] && [ -f "$work/from-typed/From aux.xml" ]
check $? "aux.xml typed in its folder is read as the file it is (exit $status, $(tr -d '\r' < "$work/err"))"
out=$(run "$convert_exe" -o "$(winpath "$work/from-folder")" "$(winpath "$work/devices")" 2>"$work/err"); status=$?
[ $status -eq 0 ] && [ "$(entries "$work/from-folder")" -eq 5 ]
check $? "a folder of them converts every one, without hanging (exit $status, $(entries "$work/from-folder") presets)"

# Typed at a command prompt, an output folder named as a device is refused and nothing
# is made; a missing input so named is the device, no file; programs named as the
# console's devices become ordinary files.
mkdir -p "$work/prompt"
cp "$fixtures/hall.xml" "$work/prompt/hall.xml"
cp "$convert_exe" "$work/prompt/zorta-convert.exe"
for typed in NUL CON COM1 nul.xml 'conout$' 'lpt1\Presets'; do
    out=$(cd "$work/prompt" && run cmd /c "zorta-convert.exe -o $typed hall.xml" 2>"$work/err"); status=$?
    device=${typed%%\\*}
    [ $status -eq 1 ] && [ -z "$out" ] && [ "$(tr -d '\r' < "$work/err")" = "zorta-convert: $typed: Windows opens \"$device\" as a device, not as a folder" ] \
        && [ "$(cd "$work/prompt" && printf '%s|' *)" = "hall.xml|zorta-convert.exe|" ]
    check $? "-o $typed is refused, making no folder (exit $status, $(tr -d '\r' < "$work/err"))"
done
for typed in NUL 'conin$' com2.xml; do
    out=$(cd "$work/prompt" && run cmd /c "zorta-convert.exe -o out $typed" 2>"$work/err"); status=$?
    [ $status -eq 1 ] && [ "$(tr -d '\r' < "$work/err")" = "$typed: not a regular file" ]
    check $? "the input $typed is not a regular file (exit $status, $(tr -d '\r' < "$work/err"))"
done
for name in 'conin$' 'CONOUT$' 'CONIN$ '; do
    preset "$work/prompt/console.xml" "$name"
    out=$(cd "$work/prompt" && run cmd /c "zorta-convert.exe -o console console.xml" 2>"$work/err"); status=$?
    file="${name%% }_${name#"${name%% }"}.xml"
    [ $status -eq 0 ] && [ "$out" = "$(winpath "$work/prompt/console")\\$file" ] && [ -f "$work/prompt/console/$file" ]
    check $? "a program named \"$name\" is written as $file (exit $status, $out)"
    rm -rf "$work/prompt/console"
done

#------------------------------------------------------------------------------
echo "== output folders as Windows reads their names"
cp "$fixtures/hall.xml" "$work/hall.xml"
for suffix in "." " " ". ."; do
    rm -rf "$work/Presets"*
    out=$(run "$convert_exe" -o "$(winpath "$work/Presets")$suffix" "$(winpath "$work/hall.xml")" 2>"$work/err"); status=$?
    [ $status -eq 0 ] && [ "$out" = "$(winpath "$work/Presets")\\Hall.xml" ] && [ "$(ls -d "$work/Presets"*)" = "$work/Presets" ]
    check $? "-o \"Presets$suffix\" writes into Presets, as Windows reads the name (exit $status, $out)"
done
# Further up the path, what Windows itself trims is trimmed (Wine reads "X.\Presets" as
# X\Presets); what it would keep is refused before anything is made. No folder whose
# name ends in a dot or a space is ever made.
for inner in "X." "X " "X.. "; do
    rm -rf "$work/X"*
    out=$(run "$convert_exe" -o "$(winpath "$work/$inner")\\Presets" "$(winpath "$work/hall.xml")" 2>"$work/err"); status=$?
    if [ $status -eq 0 ]; then
        [ "$out" = "$(winpath "$work/X/Presets/Hall.xml")" ] && [ "$(ls -d "$work/X"*)" = "$work/X" ]
    else
        [ $status -eq 1 ] && [ -z "$out" ] && ! ls -d "$work/X"* >/dev/null 2>&1 && grep -q 'cannot create the folder' "$work/err"
    fi
    check $? "-o \"$inner\\Presets\" goes to X\\Presets or is refused, creating nothing (exit $status, $out$(tr -d '\r' < "$work/err"))"
done
# Folders so named by another system are read through names taken literally; their
# presets go to subfolders Windows can name.
mkdir -p "$work/library/Halls." "$work/library/Rooms "
cp "$fixtures/hall.xml" "$work/library/Halls./a.xml"
preset "$work/library/Rooms /b.xml" "Room"
out=$(run "$convert_exe" -r -o "$(winpath "$work/mirrored")" "$(winpath "$work/library")" 2>"$work/err"); status=$?
[ $status -eq 0 ] && cmp -s "$fixtures/Hall-converted.xml" "$work/mirrored/Halls_/Hall.xml" && [ -f "$work/mirrored/Rooms_/Room.xml" ] \
    && [ "$(cd "$work/mirrored" && printf '%s|' *)" = "Halls_|Rooms_|" ]
check $? "subfolders \"Halls.\" and \"Rooms \" are read and mirrored as Halls_ and Rooms_ (exit $status, $(tr -d '\r' < "$work/err"))"

#------------------------------------------------------------------------------
echo "== names equal but for letter case are one name"
# A bank of Hall, HALL, Éclat and éclat: the later of each pair wins, under the name the
# file has, and each is listed once.
# names FOLDER: what is in it, sorted by bytes, each followed by "|".
names() { (LC_ALL=C; cd "$1" && printf '%s|' *); }
eclat=$(printf '\303\211clat'); eclat_lower=$(printf '\303\251clat')
# cased_bank FILE NAME...: a bank of those programs, each with settings of its own.
cased_bank() {
    local file=$1 name; shift
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<VelmontReverbBank><info creator="Velmont Reverb"/><programs>'
        for name in "$@"; do
            printf '<program><name value="%s"/><modules><module><parameters><EarlyLR value="0.%s"/></parameters></module></modules></program>' \
                "$name" "$(printf '%s' "$name" | md5sum | tr -dc 1-9 | cut -c1-3)"
        done
        printf '</programs></VelmontReverbBank>\n'
    } > "$file"
}
cased_bank "$work/cased.xml" Hall HALL "$eclat" "$eclat_lower"
cased_bank "$work/HALL.xml" HALL
cased_bank "$work/eclat.xml" "$eclat_lower"
run "$convert_exe" -o "$(winpath "$work/cased-ref")" "$(winpath "$work/HALL.xml")" "$(winpath "$work/eclat.xml")" >/dev/null
out=$(run "$convert_exe" -o "$(winpath "$work/cased")" "$(winpath "$work/cased.xml")" 2>"$work/err"); status=$?
[ $status -eq 0 ] && [ "$out" = "$(winpath "$work/cased")\\Hall.xml
$(winpath "$work/cased")\\$eclat.xml" ] && [ "$(names "$work/cased")" = "Hall.xml|$eclat.xml|" ] \
    && cmp -s "$work/cased-ref/HALL.xml" "$work/cased/Hall.xml" && cmp -s "$work/cased-ref/$eclat_lower.xml" "$work/cased/$eclat.xml" \
    && ! cmp -s "$work/cased/Hall.xml" "$work/cased/$eclat.xml"
check $? "the later of Hall and HALL, of $eclat and $eclat_lower wins, listed once as on disk (exit $status, $(printf '%s' "$out" | tr '\n' ' '))"
# Subfolders whose output names are equal but for letter case are a clash.
mkdir -p "$work/cased-lib/Halls." "$work/cased-lib/HALLS_"
preset "$work/cased-lib/Halls./a.xml" "Dotted"
preset "$work/cased-lib/HALLS_/b.xml" "Plain"
out=$(run "$convert_exe" -r -o "$(winpath "$work/cased-out")" "$(winpath "$work/cased-lib")" 2>"$work/err"); status=$?
[ $status -eq 1 ] && [ "$out" = "$(winpath "$work/cased-out")\\HALLS_\\Plain.xml" ] && [ "$(names "$work/cased-out")" = "HALLS_|" ] && [ "$(names "$work/cased-out/HALLS_")" = "Plain.xml|" ] \
    && grep 'Halls\.: its presets would share the output subfolder "Halls_" with another folder' "$work/err" >/dev/null
check $? "subfolders Halls. and HALLS_ clash: Halls. is reported and not converted (exit $status, $out, $(tr -d '\r' < "$work/err"))"

# The dry run folds letter case as the writer does: a program HALL and a subfolder
# hall.xml need one name, and a file hall.xml already there keeps its spelling. Each
# dry run says what its real run then says and does.
mkdir -p "$work/fold-lib/hall.xml"
preset "$work/fold-lib/bank.xml" "HALL"
preset "$work/fold-lib/hall.xml/x.xml" "X"
preset "$work/fold-bank.xml" "HALL"
while IFS='|' read -r label there options input; do
    rm -rf "$work/fold-out"; mkdir -p "$work/fold-out"
    [ "$there" = yes ] && echo "an older preset" > "$work/fold-out/hall.xml"
    # shellcheck disable=SC2086  # the options are words
    dry=$(run "$convert_exe" -n $options -o "$(winpath "$work/fold-out")" "$(winpath "$input")" 2>"$work/err-dry"); dry_status=$?
    # shellcheck disable=SC2086
    real=$(run "$convert_exe" $options -o "$(winpath "$work/fold-out")" "$(winpath "$input")" 2>"$work/err-real"); real_status=$?
    [ $dry_status -eq $real_status ] && [ "$dry" = "$real" ] && [ "$(tr -d '\r' < "$work/err-dry")" = "$(tr -d '\r' < "$work/err-real")" ] \
        && [ "$(names "$work/fold-out")" = "hall.xml|" ]
    check $? "$label: -n lists and says what the run does (exit $dry_status/$real_status, $(printf '%s' "$dry" | tr '\n' ' ')/$(printf '%s' "$real" | tr '\n' ' '), $(tr -d '\r' < "$work/err-dry")/$(tr -d '\r' < "$work/err-real"))"
done <<EOF
a subfolder hall.xml and a program HALL|no|-r|$work/fold-lib
a file hall.xml there and a program HALL|yes||$work/fold-bank.xml
EOF

#------------------------------------------------------------------------------
echo "== paths in the device namespace"
# "\\.\" paths are read as Windows reads them ("." and ".." steps), then reached as
# "\\?\" paths are; a device so named is refused as no file.
device() { printf '\\\\.\\%s' "$(winpath "$1")"; }
out=$(run "$convert_exe" -o "$(device "$work/dev-out/x")\\..\\." "$(device "$work/D/sub")\\..\\..\\hall.xml" 2>"$work/err"); status=$?
[ $status -eq 0 ] && [ "$out" = "\\\\?\\$(winpath "$work/dev-out")\\Hall.xml" ] && cmp -s "$fixtures/Hall-converted.xml" "$work/dev-out/Hall.xml"
check $? "a bank and an output folder named with \\\\.\\ are read and written (exit $status, $out$(tr -d '\r' < "$work/err"))"
out=$(run "$convert_exe" -o "$(winpath "$work/dev-none")" '\\.\COM1' 2>"$work/err"); status=$?
[ $status -eq 1 ] && [ -z "$out" ] && [ "$(tr -d '\r' < "$work/err")" = '\\.\COM1: not a regular file' ] && [ ! -e "$work/dev-none" ]
check $? "a device named with \\\\.\\ is refused as no file (exit $status, $(tr -d '\r' < "$work/err"))"

#------------------------------------------------------------------------------
echo "== two converters at once into one folder"
count=${ZORTA_CONCURRENT_PROGRAMS:-5000}
bank "$work/a.xml" "$count" 0
bank "$work/b.xml" "$count" 1
run "$convert_exe" -o "$(winpath "$work/ref-a")" "$(winpath "$work/a.xml")" >/dev/null
run "$convert_exe" -o "$(winpath "$work/ref-b")" "$(winpath "$work/b.xml")" >/dev/null
a=$(md5sum < "$work/ref-a/P0.xml" | cut -d' ' -f1)
b=$(md5sum < "$work/ref-b/P0.xml" | cut -d' ' -f1)
[ "$a" != "$b" ]; check $? "the two banks convert differently"
for round in 1 2 3; do
    DISPLAY='' timeout 600 wine "$convert_exe" -o "$(winpath "$work/shared")" "$(winpath "$work/a.xml")" >"$work/out-a" 2>"$work/err-a" & pa=$!
    DISPLAY='' timeout 600 wine "$convert_exe" -o "$(winpath "$work/shared")" "$(winpath "$work/b.xml")" >"$work/out-b" 2>"$work/err-b" & pb=$!
    wait $pa; ra=$?
    wait $pb; rb=$?
    [ $ra -eq 0 ] && [ $rb -eq 0 ] && [ ! -s "$work/err-a" ] && [ ! -s "$work/err-b" ] \
        && [ "$(wc -l < "$work/out-a")" -eq "$count" ] && [ "$(wc -l < "$work/out-b")" -eq "$count" ]
    check $? "round $round: both exit 0 and list every preset (exit $ra/$rb, $(cat "$work/err-a" "$work/err-b" | tr -d '\r' | cut -c1-300))"
    bad=$(find "$work/shared" -name '*.xml' -print0 | xargs -0 md5sum | awk -v a="$a" -v b="$b" '$1 != a && $1 != b { n++ } END { print n + 0 }')
    [ "$(entries "$work/shared")" -eq "$count" ] && [ "$bad" -eq 0 ] && [ "$(entries "$work/shared" '.zorta-convert*')" -eq 0 ]
    check $? "round $round: every preset there, complete and one converter's, nothing left ($bad not)"
done

report
