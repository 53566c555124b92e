#!/usr/bin/env bash
# The digests RoundedMathTest expects are those of MPFR's results: rounded_math_check
# makes them again, from MPFR alone, and they must be the test's.
# usage: digest-reference.sh ROUNDED_MATH_CHECK
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$1" --digests > "$work/mpfr"
sed -n 's/^ *EXPECT_EQ (digest (\([A-Za-z0-9]*\)), \([0-9]*\)ull);$/\1 \2/p' \
    "$here/conversion/rules/RoundedMathTest.cpp" > "$work/expected"

if [ "$(wc -l < "$work/expected")" -ne 4 ] || ! diff -u "$work/expected" "$work/mpfr"; then
    echo "digest-reference.sh: RoundedMathTest's digests are not MPFR's (above: - the test's, + MPFR's)" >&2
    exit 1
fi
echo "digest-reference.sh: the 4 digests are MPFR's"
