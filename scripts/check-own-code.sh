#!/usr/bin/env bash
# Fails when the tree holds code or text of another project: a licence text other than
# the project's own LICENSE, a licence file, or a file carrying a copyright notice.
# Libraries come in as dependencies (Debian packages, or sources the Windows build
# fetches), never as copies; the notices shipped with the binaries are made from the
# installed packages at packaging time. packaging/ may hold notices the packages need.
# usage: check-own-code.sh [REPOSITORY]   (the files git tracks there; default: this one)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
self=scripts/check-own-code.sh

licence_text='GNU (LESSER |LIBRARY |AFFERO )?GENERAL PUBLIC LICEN[CS]E|Permission is hereby granted|Redistribution and use in source and binary forms|Licensed under the Ap[a]che License|Mozilla Public License|Boost Software License|Permission to use, copy, modify|provided .as[- ]is.|SPDX-License-Identifier|This (library|program|file) is free software'
notice='Copyright[[:space:]]*(\(C\)|©|[0-9]{4})|\(C\)[[:space:]]*[0-9]{4}|All rights reserved'

mapfile -d '' files < <(git ls-files -z | grep -z -v -E "^(LICENSE|packaging/.*|$self)$")
found=0

for f in "${files[@]}"; do
    case "${f##*/}" in
        COPYING* | LICEN[CS]E* | NOTICE* | THIRD[-_]PARTY*)
            echo "check-own-code.sh: $f: a licence file (only LICENSE, the project's own, belongs here)" >&2
            found=1 ;;
    esac
done

if [ ${#files[@]} -gt 0 ]; then
    while IFS= read -r match; do
        echo "check-own-code.sh: $match: another project's licence text" >&2
        found=1
    done < <(printf '%s\0' "${files[@]}" | xargs -0 grep -I -n -i -E "$licence_text" -- 2>/dev/null | cut -c1-160 || true)

    while IFS= read -r match; do
        echo "check-own-code.sh: $match: a copyright notice (code of another project?)" >&2
        found=1
    done < <(printf '%s\0' "${files[@]}" | xargs -0 grep -I -n -i -E "$notice" -- 2>/dev/null | cut -c1-160 || true)
fi

if [ "$found" -ne 0 ]; then
    echo "check-own-code.sh: every file of the tree is written here; libraries come in as dependencies" >&2
    exit 1
fi

echo "check-own-code.sh: ${#files[@]} files, none from another project"
