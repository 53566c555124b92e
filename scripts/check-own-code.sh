#!/usr/bin/env bash
# Fails when the tree holds code or text of another project: a licence text other than
# the project's own LICENSE, a licence file, a file carrying a copyright notice, or the
# framework's own source, known by what only it does (opening its namespace, its
# warning guards and export macros), whether or not its header comment is still there.
# Libraries come in as dependencies (Debian packages, or sources the Windows build
# fetches), never as copies; the notices shipped with the binaries are made from the
# installed packages at packaging time. packaging/ is checked as the rest: only the
# Debian copyright template may hold, line for line, the notices listed below.
# usage: check-own-code.sh [REPOSITORY]   (the files git tracks there; default: this one)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
self=scripts/check-own-code.sh

licence_text='GNU (LESSER |LIBRARY |AFFERO )?GENERAL PUBLIC LICEN[CS]E|Permission is hereby granted|Redistribution and use in source and binary forms|Licensed under the Ap[a]che License|Mozilla Public License|Boost Software License|Permission to use, copy, modify|provided .as[- ]is.|SPDX-License-Identifier|This (library|program|file) is free software'
notice='Copyright[[:space:]]*:?[[:space:]]*(\(C\)|©|[0-9]{4})|\(C\)[[:space:]]*[0-9]{4}|All rights reserved'
framework='^[[:space:]]*namespace[[:space:]]+juce([[:space:]]*(\{|::)|[[:space:]]*$)|JUCE_(BEGIN|END)_IGNORE_WARNINGS|\bJUCE_API\b|\bJUCE_CALLTYPE\b|(BEGIN|END)_JUCE_(MODULE_DECLARATION|NAMESPACE)|^[[:space:]]*#[[:space:]]*define[[:space:]]+JUCE_[A-Za-z0-9_]+\(|\bJUCE_[A-Z0-9_]+_H_INCLUDED\b'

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
list=$(mktemp)
trap 'rm -f "$list"' EXIT
git ls-files -z > "$list"
mapfile -d '' files < <(grep -z -v -E "^(LICENSE|$self)$" "$list" || true)
if [ ${#files[@]} -eq 0 ]; then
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

found=0
for f in "${files[@]}"; do
    case "${f##*/}" in
        COPYING* | LICEN[CS]E* | NOTICE* | THIRD[-_]PARTY*)
            echo "check-own-code.sh: $f: a licence file (only LICENSE, the project's own, belongs here)" >&2
            found=1 ;;
    esac
done

report() {   # report WHAT GREP_OPTION... : every line of the tree that grep finds
    local what=$1 match
    shift
    while IFS= read -r match; do
        allowed "$match" && continue
        echo "check-own-code.sh: ${match:0:160}: $what" >&2
        found=1
    done < <(printf '%s\0' "${files[@]}" | xargs -0 grep -I -n -H "$@" -- 2>/dev/null || true)
}
report "another project's licence text" -i -E "$licence_text"
report "a copyright notice (code of another project?)" -i -E "$notice"
report "the framework's own code (ours uses it, never defines it)" -E "$framework"

if [ "$found" -ne 0 ]; then
    echo "check-own-code.sh: every file of the tree is written here; libraries come in as dependencies" >&2
    exit 1
fi

echo "check-own-code.sh: ${#files[@]} files, none from another project"
