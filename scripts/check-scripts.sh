#!/usr/bin/env bash
# Fails when a shell script of the tree has a shellcheck finding, or pipes into a reader
# that may stop before its writer is done (grep -q, head, sed q, awk exit): under
# pipefail the writer's SIGPIPE then fails the line now and then. A line that means it
# says so with "# a reader that leaves early, on purpose".
# usage: check-scripts.sh [REPOSITORY]   (the scripts git tracks there; default: this one)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
command -v shellcheck >/dev/null || { echo "check-scripts.sh: shellcheck is not installed (scripts/install-deps.sh)" >&2; exit 1; }

# A list git could not make fails here, under set -e, and is never read as an empty tree.
list=$(mktemp)
trap 'rm -f "$list"' EXIT
git ls-files -z > "$list"
mapfile -d '' tracked < "$list"

scripts=()
for f in "${tracked[@]}"; do
    [ -f "$f" ] || continue
    case "$f" in
        *.sh) scripts+=("$f") ;;
        *) IFS= read -r first < "$f" || true
           [[ $first =~ ^\#!.*[/\ ](ba)?sh$ ]] && scripts+=("$f") ;;
    esac
done
[ ${#scripts[@]} -gt 0 ] || { echo "check-scripts.sh: no shell script found: is $root a tree of this project?" >&2; exit 1; }

found=0
shellcheck --external-sources "${scripts[@]}" >&2 || found=1

early='\|[[:space:]]*(grep[^|);&]*[[:space:]]-[a-zA-Z]*[qlLm][a-zA-Z0-9]*([[:space:]]|$)|grep[^|);&]*[[:space:]]--(quiet|silent|max-count|files-with)|head([[:space:]]|$)|sed[[:space:]][^|]*[[:space:]/0-9$]q([[:space:];}]|$)|awk[[:space:]][^|]*[[:space:];{]exit([[:space:];}]|$))'
while IFS= read -r match; do
    echo "check-scripts.sh: $match: a reader that may stop early" >&2
    found=1
done < <(grep -n -H -E "$early" -- "${scripts[@]}" | grep -v -F '# a reader that leaves early, on purpose' || true)

[ "$found" -eq 0 ] || exit 1
echo "check-scripts.sh: ${#scripts[@]} scripts, no finding"
