#!/usr/bin/env bash
# scripts/check-scripts.sh passes the tree, and fails a small repository of our own
# whose one script pipes into a reader that stops early or has a shellcheck finding.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
check="$here/scripts/check-scripts.sh"
# shellcheck source=tests/lib/verdicts.sh
source "$here/tests/lib/verdicts.sh"

# expect|FILE|WHAT|LINE: the file holds a shebang, pipefail, and the line (the rest),
# whose @ are dropped (so that this file itself pipes into no such reader).
while IFS='|' read -r expect file what line; do
    repo="$work/repo-$RANDOM$RANDOM"
    mkdir -p "$repo/$(dirname "$file")"
    printf '#!/usr/bin/env bash\nset -euo pipefail\n%s\n' "${line//@/}" > "$repo/$file"
    git -C "$repo" init -q && git -C "$repo" add -A
    bash "$check" "$repo" >/dev/null 2>&1
    verdict "$expect" "$what" $?
done <<'CASES'
pass|tests/a.sh|a reader that reads to the end|seq 3 |@ grep -c 2 >/dev/null
pass|tests/a.sh|a reader that leaves early, said so|seq 3 |@ head -1 >/dev/null   # a reader that leaves early, on purpose
pass|tests/a.sh|a test of a count, whose -eq is no option|[ "$(seq 3 |@ wc -l)" -eq 3 ]
fail|tests/a.sh|piped into grep -q in a pipeline|seq 3 |@ grep -q 2
fail|tests/a.sh|piped into grep -qx after another option|seq 3 |@ grep -F -qx 2
fail|tests/a.sh|piped into grep --quiet|seq 3 |@ grep --quiet 2
fail|tests/a.sh|piped into grep -m1|seq 3 |@ grep -m1 2
fail|tests/a.sh|piped into head|seq 3 |@ head -n 1
fail|tests/a.sh|piped into sed q|seq 3 |@ sed 1q
fail|tests/a.sh|piped into awk exit|seq 3 |@ awk '{ print; exit }'
fail|tests/a.sh|a shellcheck finding|echo $1
fail|.ci/run|a shellcheck finding in a script named without .sh|echo $1
CASES

# A tree git cannot list fails, instead of passing as one without scripts.
# shellcheck disable=SC2016  # the $1 is the fixture's
mkdir -p "$work/not-git" && printf '#!/usr/bin/env bash\necho $1\n' > "$work/not-git/a.sh"
GIT_CEILING_DIRECTORIES="$work" bash "$check" "$work/not-git" >/dev/null 2>&1
verdict fail "a tree outside git" $?

bash "$check" "$here" >/dev/null
verdict pass "the repository's own tree" $?
[ $failures -eq 0 ]
