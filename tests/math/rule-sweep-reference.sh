#!/usr/bin/env bash
# Converts the rule sweep (every rule at 10,001 regular positions and 2,000 random
# floats) and checks every frequency and decay value written against the same rules
# computed with MPFR's correctly rounded functions.
# usage: rule-sweep-reference.sh ZORTA_CONVERT ROUNDED_MATH_CHECK
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$here/windows/rule-sweep.sh" "$work/sweep.xml"
"$1" --output-dir "$work/out" "$work/sweep.xml" >/dev/null

# Each rule's inputs in document order beside its outputs in program order: one flat
# parameter gives one PARAM, and the programs' files sort in the bank's order.
for pair in EQTrebleFreq:HBFreq EQBassFreq:LBFreq DampingHiFreq:HDFreq DampingLoFreq:LDFreq Decay:RT60; do
    source=${pair%%:*} id=${pair##*:}
    grep -o "<$source v=\"[^\"]*\"" "$work/sweep.xml" | sed 's/.*v="\(.*\)"/\1/' > "$work/inputs"
    cat "$work/out"/* | grep -o "id=\"$id\" value=\"[^\"]*\"" | sed 's/.*value="\(.*\)"/\1/' > "$work/outputs"

    if [ "$(wc -l < "$work/inputs")" -ne 12001 ] || [ "$(wc -l < "$work/outputs")" -ne 12001 ]; then
        echo "rule-sweep-reference.sh: $id: expected 12001 inputs and outputs" >&2
        exit 1
    fi

    paste -d ' ' "$work/inputs" "$work/outputs" | sed "s/^/$id /"
done | "$2" --rules
