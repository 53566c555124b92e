#!/usr/bin/env bash
# Converts the rule sweep (every rule at 10,001 regular positions and 2,000 random
# floats) and a bank of texts just above the halfway point between two floats, and
# checks every frequency and decay value written against the same rules computed with
# MPFR's correctly rounded functions.
# usage: rule-sweep-reference.sh ZORTA_CONVERT ROUNDED_MATH_CHECK
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Read as a double, each text is the halfway point exactly, which narrows to the even
# float below it; read straight into a float, it is the odd one above, and the rules'
# results differ (both frequency and decay at all but 0.3, decay alone there).
halfway=(0.69999995827674865722656250000000001 0.12299999967217445373535156250000000001
         0.54999998211860656738281250000000001 0.79999998211860656738281250000000001
         0.300000026822090148925781250000000001)
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<VelmontReverbBank><info creator="Velmont Reverb"/><programs>'
    echo '<program><name value="Halfway"/><modules><module><parameters>'
    for v in "${halfway[@]}"; do
        for source in EQTrebleFreq EQBassFreq DampingHiFreq DampingLoFreq Decay; do
            echo "<$source v=\"$v\"/>"
        done
    done
    echo '</parameters></module></modules></program></programs></VelmontReverbBank>'
} > "$work/halfway.xml"

bash "$here/windows/rule-sweep.sh" "$work/sweep.xml"
"$1" --output-dir "$work/sweep" "$work/sweep.xml" >/dev/null
"$1" --output-dir "$work/halfway" "$work/halfway.xml" >/dev/null

# pairs BANK FOLDER COUNT: each rule's inputs in document order beside its outputs in
# program order (one flat parameter gives one PARAM, and the programs' files sort in
# the bank's order), COUNT of each.
pairs() {
    local pair source id
    for pair in EQTrebleFreq:HBFreq EQBassFreq:LBFreq DampingHiFreq:HDFreq DampingLoFreq:LDFreq Decay:RT60; do
        source=${pair%%:*} id=${pair##*:}
        grep -o "<$source v=\"[^\"]*\"" "$1" | sed 's/.*v="\(.*\)"/\1/' > "$work/inputs"
        cat "$2"/* | grep -o "id=\"$id\" value=\"[^\"]*\"" | sed 's/.*value="\(.*\)"/\1/' > "$work/outputs"

        if [ "$(wc -l < "$work/inputs")" -ne "$3" ] || [ "$(wc -l < "$work/outputs")" -ne "$3" ]; then
            echo "rule-sweep-reference.sh: $id: expected $3 inputs and outputs in $2" >&2
            exit 1
        fi

        paste -d ' ' "$work/inputs" "$work/outputs" | sed "s/^/$id /"
    done
}

{ pairs "$work/sweep.xml" "$work/sweep" 12001; pairs "$work/halfway.xml" "$work/halfway" "${#halfway[@]}"; } | "$2" --rules
