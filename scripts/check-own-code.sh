#!/usr/bin/env bash
# Fails when the tree holds code or text of another project: a licence text other than
# the project's own LICENSE, a licence file, a file carrying a copyright notice, or the
# framework's own source, known by what only it does (opening its namespace, its
# warning guards and export macros), whether or not its header comment is still there.
# Libraries come in as dependencies (Debian packages, or sources the Windows build
# fetches), never as copies; the notices shipped with the binaries are made from the
# installed packages at packaging time. packaging/ is checked as the rest: only the
# Debian copyright template may hold, line for line, the notices listed below. Every
# tracked file is read as bytes (a NUL byte makes no file binary, text in UTF-16 or
# UTF-32 is read as text, a UTF-8 byte order mark hides no line), a link as the path it
# holds, licence file names are matched in any letter case, a submodule or any other
# gitlink is refused, and a step that fails fails the check.
# usage: check-own-code.sh [REPOSITORY]   (the files git tracks there; default: this one)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
self=scripts/check-own-code.sh

licence_text='GNU (LESSER |LIBRARY |AFFERO )?GENERAL PUBLIC LICEN[CS]E|Permission is hereby granted|Redistribution and use in source and binary forms|Licensed under the Ap[a]che License|Mozilla Public License|Boost Software License|Permission to use, copy, modify|provided .as[- ]is.|SPDX-License-Identifier|This (library|program|file) is free software'
notice='Copyright[[:space:]]*:?[[:space:]]*(\(C\)|©|[0-9]{4})|\(C\)[[:space:]]*[0-9]{4}|All rights reserved'
# A line may begin with a UTF-8 byte order mark (an editor on Windows may save one).
bom=$'\xef\xbb\xbf'
framework='^('"$bom"')?[[:space:]]*namespace[[:space:]]+juce([[:space:]]*(\{|::)|[[:space:]]*$)|JUCE_(BEGIN|END)_IGNORE_WARNINGS|\bJUCE_API\b|\bJUCE_CALLTYPE\b|(BEGIN|END)_JUCE_(MODULE_DECLARATION|NAMESPACE)|^('"$bom"')?[[:space:]]*#[[:space:]]*define[[:space:]]+JUCE_[A-Za-z0-9_]+\(|\bJUCE_[A-Z0-9_]+_H_INCLUDED\b'

# The package's copyright file must name the framework's notices and the GPL it is
# under; these lines of its template, exactly, and nothing else there or elsewhere.
template=packaging/debian/copyright.in
template_lines=(
    "Copyright: 2026 Kavrel"
    "Copyright: 2015-2023, Raw Material Software Ltd"
    "Copyright: 2015-2022, Raw Material Software Ltd"
    "Copyright: 1991-2005 Unicode, Inc."
    " This program is free software: you can redistribute it and/or modify it under the"
    " terms of the GNU General Public License as published by the Free Software"
    " PARTICULAR PURPOSE. See the GNU General Public License for more details."
    " On Debian systems, the complete text of the GNU General Public License version 3"
)

# A list git could not make fails here, under set -e, and is never read as an empty tree.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git ls-files -z -s > "$work/staged"

# "MODE OBJECT STAGE<TAB>PATH" for each entry. A gitlink (mode 160000: a submodule, or
# another repository added as a folder) brings another project's tree in whole, and
# its files are none of ours to read: refused, as is a .gitmodules file. A link (mode
# 120000) is read as git keeps it, its target's path, never followed out of the tree.
found=0
files=()
links=()
mkdir -p "$work/texts/link"
while IFS= read -r -d '' entry; do
    mode=${entry%% *}
    f=${entry#*$'\t'}
    if [ "$mode" = 160000 ] || [ "${f##*/}" = .gitmodules ]; then
        echo "check-own-code.sh: $f: a submodule or another repository (libraries come in as dependencies)" >&2
        found=1
    elif [ "$mode" = 120000 ]; then
        object=${entry#* }
        links+=("$f")
        mkdir -p "$work/texts/link/$(dirname -- "./$f")"
        git cat-file blob "${object%% *}" > "$work/texts/link/$f"
    elif [ "$f" != LICENSE ] && [ "$f" != "$self" ]; then
        files+=("$f")
    fi
done < "$work/staged"
if [ ${#files[@]} -eq 0 ] && [ ${#links[@]} -eq 0 ] && [ "$found" -eq 0 ]; then
    echo "check-own-code.sh: git lists no file in $root: nothing was checked" >&2
    exit 1
fi

allowed() {   # allowed FILE:LINE:TEXT: one of the template's notices, in the template
    local match=$1 text line
    [ "${match%%:*}" = "$template" ] || return 1
    text=${match#*:}; text=${text#*:}
    for line in "${template_lines[@]}"; do [ "$text" = "$line" ] && return 0; done
    return 1
}

# Names in any letter case (License.txt, copying.lib). A program or source file named so
# (the script that writes the notices) is code, whose text is read below as any other.
for f in "${files[@]}" "${links[@]}"; do
    name=${f##*/}
    name=${name,,}
    case "$name" in
        *.sh | *.c | *.cpp | *.h | *.cmake | *.nsi | *.nsh) ;;
        copying* | licen[cs]e* | notice* | third[-_]party*)
            echo "check-own-code.sh: $f: a licence file (only LICENSE, the project's own, belongs here)" >&2
            found=1 ;;
    esac
done

# Every file is read as bytes, whatever grep would take it for. A file that holds a NUL
# byte is read twice more: without its NULs (a NUL put inside a word, and text in UTF-16
# or UTF-32 whose characters are ASCII), and decoded from UTF-16 or UTF-32 when it begins
# with a byte order mark. Each form goes into the folder texts/ under the file's own path.
# Each file is named as ./PATH to the tools, which would take "-n.cpp" for an option.
mkdir -p "$work/texts/nul" "$work/texts/utf16"
with_nul=()
for f in "${files[@]}"; do
    if ! tr -d '\0' < "$f" > "$work/stripped"; then
        echo "check-own-code.sh: $f: git lists it, but it cannot be read" >&2
        exit 1
    fi
    if cmp -s -- "$work/stripped" "./$f"; then
        continue
    elif [ $? -ne 1 ]; then
        echo "check-own-code.sh: $f: could not be compared with its text without NUL bytes" >&2
        exit 1
    fi
    with_nul+=("$f")
    mkdir -p "$work/texts/nul/$(dirname -- "./$f")" "$work/texts/utf16/$(dirname -- "./$f")"
    mv "$work/stripped" "$work/texts/nul/$f"
    start=$(od -An -tx1 -N4 -- "./$f" | tr -d ' \n')
    case "$start" in
        fffe0000 | 0000feff) encoding=UTF-32 ;;
        fffe* | feff*) encoding=UTF-16 ;;
        *) continue ;;
    esac
    # A file that says it is such text and is not cannot be read as text: refused.
    if ! iconv -f "$encoding" -t UTF-8 -- "./$f" > "$work/texts/utf16/$f" 2>/dev/null; then
        echo "check-own-code.sh: $f: begins as $encoding text but is not" >&2
        found=1
    fi
done

report() {   # report WHAT GREP_OPTION... : every line of every form of the tree that grep finds
    local what=$1 match form
    shift
    : > "$work/matches"
    # grep's status 1 is "nothing found"; anything above fails xargs and the check.
    if ! printf '%s\0' "${files[@]}" | xargs -0 sh -c 'grep -a -n -H "$@"; [ $? -le 1 ]' grep "$@" -- >> "$work/matches"; then
        echo "check-own-code.sh: grep could not read every file: nothing is known of them" >&2
        exit 1
    fi
    for form in nul utf16 link; do
        (cd "$work/texts/$form" && find . -type f -printf '%P\0' \
            | xargs -0 -r sh -c 'grep -a -n -H "$@"; [ $? -le 1 ]' grep "$@" --) >> "$work/matches"
    done
    while IFS= read -r match; do
        allowed "$match" && continue
        echo "check-own-code.sh: ${match:0:160}: $what" >&2
        found=1
    done < "$work/matches"
}
report "another project's licence text" -i -E "$licence_text"
report "a copyright notice (code of another project?)" -i -E "$notice"
report "the framework's own code (ours uses it, never defines it)" -E "$framework"

if [ "$found" -ne 0 ]; then
    echo "check-own-code.sh: every file of the tree is written here; libraries come in as dependencies" >&2
    exit 1
fi

echo "check-own-code.sh: ${#files[@]} files, none from another project${with_nul[0]:+ (${#with_nul[@]} read also without their NUL bytes)}"
