# shellcheck shell=bash
# For a test script that checks one of our checks on a table of small repositories of
# its own: a scratch folder, removed on exit, and a tally of verdicts.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

verdict() {   # verdict pass|fail WHAT STATUS
    if { [ "$1" = pass ] && [ "$3" -ne 0 ]; } || { [ "$1" = fail ] && [ "$3" -eq 0 ]; }; then
        echo "FAIL: $2 should $1"
        failures=$((failures + 1))
    else
        echo "ok: $2 ($1)"
    fi
}
