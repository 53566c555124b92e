#!/usr/bin/env bash
# scripts/check-own-code.sh passes the tree, and fails a tree that gains another
# project's file: each case adds one file to a small repository of our own.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
check="$here/scripts/check-own-code.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect() {    # expect pass|fail WHAT PATH TEXT
    local repo="$work/repo-$RANDOM$RANDOM"
    mkdir -p "$repo/scripts" "$(dirname "$repo/$3")"
    printf 'int main() { return 0; }\n' > "$repo/main.cpp"
    printf '%s\n' "$4" > "$repo/$3"
    git -C "$repo" init -q && git -C "$repo" add -A
    bash "$check" "$repo" >/dev/null 2>&1
    local status=$?

    if { [ "$1" = pass ] && [ $status -ne 0 ]; } || { [ "$1" = fail ] && [ $status -eq 0 ]; }; then
        echo "FAIL: $2 should $1"
        failures=$((failures + 1))
    else
        echo "ok: $2 ($1)"
    fi
}

expect pass "our own code" "conversion/Rule.cpp" "// Interpolates the rule's value."
expect pass "our notices under packaging/" "packaging/debian/copyright" "Copyright: 2015-2023, Raw Material Software Ltd"
# (The texts are split so that this file itself holds none of them.)
expect fail "a copied source file's notice" "conversion/math/e_exp2f.c" "/* Copy""right (C"") 2017-2022 Free Software ""Foundation, Inc. */"
expect fail "a notice with a year first" "ui/Widget.h" "// (c)"" 2019 Someone Else"
expect fail "a licence file" "third_party/COPYING.LIB" "(any text)"
expect fail "a licence text in another name" "docs/terms.txt" "Permission is ""hereby granted, free of charge, to any person"
expect fail "a licence tag" "cli/Tool.cpp" "// SPDX-""License-Identifier: MIT"

bash "$check" "$here" >/dev/null || { echo "FAIL: the repository's own tree"; failures=$((failures + 1)); }
[ $failures -eq 0 ]
