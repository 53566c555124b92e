#!/usr/bin/env bash
# A dry run (-n) reports what the real run reports, with the same exit status, on every
# case the file system decides: output folders that cannot be opened as folders, that
# may not be written into, and folders or presets of the run itself in the way. Each
# case is made afresh, run with -n and then for real, and the two compared line by line.
set -u
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fixtures=$(cd "$(dirname "$0")/../fixtures" && pwd)
work=$(mktemp -d)
# Files made immutable or append-only (chattr) are freed before they are removed.
unfix() { chattr -R -i -a "$1" >/dev/null 2>&1 || true; }
trap 'unfix "$work"; rm -rf "$work"' EXIT
fail=0
check() { if [ "$1" != "$2" ]; then echo "FAIL: $3: expected [$2], got [$1]"; fail=1; fi; }

# bank FILE PROGRAM...: a bank of the named programs.
# shellcheck disable=SC2317  # called by the cases' set-ups
bank() {
    local file=$1 name; shift
    {
        echo '<?xml version="1.0" encoding="UTF-8"?><VelmontReverbBank><info creator="Velmont Reverb"/><programs>'
        for name in "$@"; do echo "<program><name value=\"$name\"/><modules/></program>"; done
        echo '</programs></VelmontReverbBank>'
    } > "$file"
}

# The library of most cases: a bank at the top and one in the subfolder Halls.
# shellcheck disable=SC2317  # called by the cases' set-ups
library() {
    mkdir -p L/Halls out
    cp "$fixtures/hall.xml" L/top.xml
    cp "$fixtures/hall.xml" L/Halls/bank.xml
}

# Each case: its name, the commands that make it (run in a fresh folder), and the
# arguments of both runs. A case whose name ends in "(fails)" must fail the real run.
# shellcheck disable=SC2016  # the set-ups are run later, each in its own folder
cases=(
    "an output subfolder linked through a file (fails)"
        'library; echo notes > notes.txt; ln -s ../notes.txt/x out/Halls'   '-r -o out L'
    "an output subfolder that is a dangling link (fails)"
        'library; ln -s nowhere out/Halls'                                  '-r -o out L'
    "an output subfolder that is a link loop (fails)"
        'library; ln -s Halls out/Halls'                                    '-r -o out L'
    "an output subfolder that is a link to a folder"
        'library; mkdir elsewhere; ln -s ../elsewhere out/Halls'            '-r -o out L'
    "-o a dangling link (fails)"
        'library; rmdir out; ln -s nowhere out'                             '-r -o out L'
    "-o a link loop (fails)"
        'library; rmdir out; ln -s out out'                                 '-r -o out L'
    "-o a file (fails)"
        'library; rmdir out; echo x > out'                                  '-r -o out L'
    "a file where an output subfolder would be (fails)"
        'library; echo x > out/Halls'                                       '-r -o out L'
    "a folder in the way of a preset (fails)"
        'library; mkdir -p out/Hall.xml'                                    '-o out L/top.xml'
    "a program Halls beside a subfolder Halls.xml, the folder made first (fails)"
        'mkdir -p L/Halls.xml; cp "$fixtures/hall.xml" L/Halls.xml/b.xml; bank L/h.xml Halls'   '-r -o out L'
    "a program Halls beside a subfolder Halls.xml, the preset made first (fails)"
        'mkdir -p L/Halls.xml; cp "$fixtures/hall.xml" L/Halls.xml/b.xml; bank L/A.xml Halls'   '-r -o out L'
    "a program Halls committed a batch before the subfolder Halls.xml is made (fails)"
        'mkdir -p L/Halls.xml; cp "$fixtures/hall.xml" L/Halls.xml/b.xml; bank L/A.xml $(seq 1 1023) Halls'   '-r -o out L'
    "a program Halls, then a batch of another folder, then the subfolder Halls.xml (fails)"
        'mkdir -p L/B L/Halls.xml; cp "$fixtures/hall.xml" L/Halls.xml/b.xml; bank L/A.xml Halls; bank L/B/b.xml $(seq 1 1100)'   '-r -o out L'
    "a preset at the name of an input of the run (fails)"
        'mkdir L; bank L/a.xml b; cp "$fixtures/hall.xml" L/b.xml'          '-o L L'
    "a library converted into a new folder"
        'library'                                                           '-r -o out/new/deeper L'
    "an output folder inside the library"
        'library'                                                           '-r -o L/Converted L'
    "two subfolders that would share an output subfolder (fails)"
        'mkdir -p L/a:b L/a_b; cp "$fixtures/hall.xml" L/a:b/x.xml; cp "$fixtures/hall.xml" L/a_b/x.xml'   '-r -o out L'
)

# run_case NAME SETUP ARGS [PREFIX...]: PREFIX runs each command (another user, a mount).
run_case() {
    local name=$1 setup=$2 args=$3 flag rc; shift 3
    unfix "$work/case"; rm -rf "$work/case"; mkdir -p "$work/case"
    (cd "$work/case" && eval "$setup") || { echo "FAIL: $name: setup"; fail=1; return; }
    find "$work/case" -type d -exec chmod a+rx {} + 2>/dev/null   # for another user (not through chattr)
    for flag in -n ""; do
        # shellcheck disable=SC2086  # the arguments are words
        (cd "$work/case" && "$@" "$exe" $flag $args >"$work/out$flag" 2>"$work/err$flag"); rc=$?
        echo "$rc" >>"$work/err$flag"
    done
    cmp -s "$work/err-n" "$work/err"; check "$?" 0 "$name: the dry run's errors and exit status [$(tr '\n' '|' <"$work/err-n")] are the run's [$(tr '\n' '|' <"$work/err")]"
    cmp -s "$work/out-n" "$work/out"; check "$?" 0 "$name: the dry run lists what the run writes"
    case $name in
        *"(fails)") check "$(tail -1 "$work/err")" 1 "$name: the run fails" ;;
        *) check "$(tail -1 "$work/err")" 0 "$name: the run succeeds" ;;
    esac
}

for ((i = 0; i < ${#cases[@]}; i += 3)); do
    run_case "${cases[i]}" "${cases[i + 1]}" "${cases[i + 2]}"
done

# No preset lands anywhere but in the folder named: the link through a file took the
# presets of Halls into out/ itself.
run_case "a preset of a subfolder linked through a file (fails)" \
    'library; rm L/top.xml; echo notes > notes.txt; ln -s ../notes.txt/x out/Halls' '-r -o out L'
check "$(find "$work/case/out" -name '*.xml' | wc -l)" 0 "no preset of a subfolder linked through a file is written elsewhere"

# Folders that may not be written into, for the user who runs it. Root may write
# anywhere but on a read-only mount, so root asks as nobody, and the mount is made in a
# mount namespace of its own, so that nothing is left mounted.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
if "${as_user[@]}" true 2>/dev/null; then
    for target in ro ro/new; do
        run_case "an output folder of mode 555, $target (fails)" 'library; mkdir -m 555 ro' "-r -o $target L" "${as_user[@]}"
    done
    run_case "a bank the user may not read (fails)" 'library; chmod 000 L/top.xml; chmod 777 out' "-r -o out L" "${as_user[@]}"
else
    echo "SKIP: the permission cases: cannot run as another user than root here"
fi

# Moves the system refuses though the folder may be written into: another user's preset
# in a shared folder where only owners may rename (mode 1777, as /tmp), a preset that may
# not be replaced (immutable), and a folder that gives no name up (append-only: a
# temporary could be neither moved nor removed there, so nothing is made in it).
if [ ${#as_user[@]} -gt 0 ] && "${as_user[@]}" true 2>/dev/null; then
    sticky='mkdir L out; chmod 1777 out; bank L/b.xml Hall; echo old > out/Hall.xml'
    run_case "another user's preset in a sticky shared folder (fails)" "$sticky; chown 12345 out/Hall.xml" "-o out L/b.xml" "${as_user[@]}"
    check "$(cat "$work/case/out/Hall.xml")" old "another user's preset in a sticky shared folder stays"
    run_case "one's own preset in a sticky shared folder" "$sticky; chown nobody out/Hall.xml" "-o out L/b.xml" "${as_user[@]}"
else
    echo "SKIP: the sticky folder cases: cannot run as another user than root here"
fi
touch "$work/probe-attributes"
if chattr +i "$work/probe-attributes" 2>/dev/null; then
    chattr -i "$work/probe-attributes"
    run_case "an immutable preset (fails)" 'mkdir L out; bank L/b.xml Hall Room; echo old > out/Hall.xml; chattr +i out/Hall.xml' "-o out L/b.xml"
    check "$(cat "$work/case/out/Hall.xml"):$(find "$work/case/out" -mindepth 1 -printf '%f\n' | sort | tr '\n' ' ')" "old:Hall.xml Room.xml " "an immutable preset stays, the others are written"
    for preset in "" "echo old > out/Hall.xml;"; do
        run_case "an append-only folder${preset:+ with a preset} (fails)" "mkdir L out; bank L/b.xml Hall; $preset chattr +a out" "-o out L/b.xml"
        check "$(find "$work/case/out" -mindepth 1 -printf '%f\n' | sort | tr '\n' ' ')" "${preset:+Hall.xml }" "nothing is left in an append-only folder${preset:+ with a preset}"
    done
else
    echo "SKIP: the immutable and append-only cases: the file system or the user cannot set those attributes"
fi

# read_only_mount FOLDER COMMAND...: runs COMMAND with FOLDER mounted read-only.
read_only_mount() {
    local folder=$1; shift
    # shellcheck disable=SC2016  # expanded by the inner shell
    unshare -m --propagation private sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' sh "$folder" "$@"
}
mkdir -p "$work/probe-mount"
if [ "$(id -u)" -eq 0 ] && read_only_mount "$work/probe-mount" true 2>/dev/null; then
    for target in mnt mnt/new; do
        run_case "an output folder on a read-only mount, $target (fails)" 'library; mkdir mnt' "-r -o $target L" read_only_mount mnt
    done
else
    echo "SKIP: the read-only mount cases: no mount namespace may be made here (needs root)"
fi

if [ $fail -eq 0 ]; then echo "dry run: all checks passed"; fi
exit $fail
