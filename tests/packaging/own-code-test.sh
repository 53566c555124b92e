#!/usr/bin/env bash
# scripts/check-own-code.sh passes the tree, and fails a tree that gains another
# project's file: each case adds one file to a small repository of our own.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
check="$here/scripts/check-own-code.sh"
# shellcheck source=tests/lib/verdicts.sh
source "$here/tests/lib/verdicts.sh"

# expect|PATH|WHAT|TEXT: the repository holds main.cpp and PATH with TEXT, whose \n
# are line ends and whose @ are dropped (so that this file itself holds no notice).
while IFS='|' read -r expect path what text; do
    repo="$work/repo-$RANDOM$RANDOM"
    mkdir -p "$repo/$(dirname -- "$path")"
    printf 'int main() { return 0; }\n' > "$repo/main.cpp"
    printf '%b\n' "${text//@/}" > "$repo/$path"
    git -C "$repo" init -q && git -C "$repo" add -A
    bash "$check" "$repo" >/dev/null 2>&1
    verdict "$expect" "$what" $?
done <<'CASES'
pass|conversion/Rule.cpp|our own code|// Interpolates the rule's value.
pass|ui/native/Cursor_linux.cpp|our code using the framework|#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1\nnamespace zorta\n{\njuce::String name;\nJUCE_DECLARE_NON_COPYABLE (Cursor)\n}
pass|packaging/debian/copyright.in|a notice the package's copyright file must carry|Files: juce/modules/juce_core/*\nCopy@right: 2015-2023, Raw Mat@erial Soft@ware Ltd\nLic@ense: IS@C
fail|conversion/math/e_exp2f.c|a copied source file's notice|/* Copy@right (C@) 2017-2022 Free Soft@ware Found@ation, In@c. */
fail|ui/Widget.h|a notice with a year first|// (c@) 2019 Someone Else
fail|cli/Tool.cpp|a notice as a copyright file writes it|// Copy@right: 2019 Someone Else
fail|packaging/debian/copyright.in|a notice in the copyright template that it need not carry|Files: *\nCopy@right: 2019 Someone Else
fail|packaging/windows/plugin.nsh|a notice elsewhere under packaging/|; Copy@right (C@) 2019 Someone Else
fail|packaging/debian/COPYING|a licence file under packaging/|(any text)
fail|third_party/COPYING.LIB|a licence file|(any text)
fail|docs/terms.txt|a licence text in another name|Permission is here@by granted, free of charge, to any person
fail|cli/Tool.cpp|a licence tag|// SP@DX-Lic@ense-Ident@ifier: M@IT
fail|conversion/text/String.cpp|the framework's source, its header comment cut off|name@space juce\n{\nString::String() noexcept {}\n}
fail|conversion/text/Maths.h|the framework's warning guards|JUCE_BEGIN_@IGNORE_WARNINGS_MSVC (4514)\nint f();\nJUCE_END_@IGNORE_WARNINGS_MSVC
fail|conversion/text/String.h|the framework's export macro|class JUCE_@API String\n{\n};
fail|conversion/text/Platform.h|the framework's macro definitions|#define JUCE_@CONSTEXPR(x) x
fail|conversion/text/String.cpp|the framework's source with a NUL byte in it, which grep takes for binary|name@space juce\n{\nString::String() noexcept {}\0\n}
fail|cli/Tool.cpp|a notice with a NUL byte inside a word|// Copy\0@right (C@) 2019 Someone Else
fail|third_party/copying.lib|a licence file named in small letters|(any text)
fail|docs/License.md|a licence file named in mixed case|(any text)
fail|docs/Third_Party_Notices.txt|a notices file named in mixed case|(any text)
pass|scripts/third-party-notices.sh|a script named for the notices it writes|echo "notices"
fail|conversion/text/String.cpp|the framework's source saved with a UTF-8 byte order mark|\xef\xbb\xbfname@space juce\n{\nString::String() noexcept {}\n}
fail|conversion/text/Platform.h|the framework's macro definitions after a UTF-8 byte order mark|\xef\xbb\xbf#define JUCE_@CONSTEXPR(x) x
fail|.gitmodules|a submodule's declaration|[sub@module "juce"]\n\tpath = juce
CASES

# The framework's source saved in another encoding, as an editor on Windows may save it.
while read -r encoding what; do
    repo="$work/repo-$RANDOM$RANDOM"
    mkdir -p "$repo/conversion"
    printf 'int main() { return 0; }\n' > "$repo/main.cpp"
    printf 'name%sspace juce\n{\nString::String() noexcept {}\n}\n' '' | iconv -t "$encoding" > "$repo/conversion/String.cpp"
    git -C "$repo" init -q && git -C "$repo" add -A
    bash "$check" "$repo" >/dev/null 2>&1
    verdict fail "the framework's source $what" $?
done <<'ENCODINGS'
UTF-16 in UTF-16 with a byte order mark
UTF-16LE in UTF-16LE without one
UTF-16BE in UTF-16BE without one
UTF-32 in UTF-32
ENCODINGS

# A file whose name the tools would take for an option is read as any other.
repo="$work/dash"
mkdir -p "$repo"
printf 'int main() { return 0; }\n' > "$repo/main.cpp"
printf 'name%sspace juce\n{\n}\n' '' | iconv -t UTF-16 > "$repo/-n.cpp"
git -C "$repo" init -q && git -C "$repo" add -A
bash "$check" "$repo" >/dev/null 2>&1
verdict fail "the framework's source in UTF-16 in a file named -n.cpp" $?

# A link is read as git keeps it, the path it points to: one to a folder, or to nothing,
# is no file that cannot be read; one named as a licence file is one.
repo="$work/links"
mkdir -p "$repo/docs"
printf 'int main() { return 0; }\n' > "$repo/main.cpp"
printf '# Docs\n' > "$repo/docs/index.md"
ln -s docs "$repo/manual" && ln -s missing.md "$repo/docs/later.md"
git -C "$repo" init -q && git -C "$repo" add -A
bash "$check" "$repo" >/dev/null 2>&1
verdict pass "links to a folder and to nothing" $?
ln -s docs/index.md "$repo/COPYING" && git -C "$repo" add -A
bash "$check" "$repo" >/dev/null 2>&1
verdict fail "a link named as a licence file" $?

# Another repository inside ours, added as a gitlink: git lists its folder, never its
# files, and grep cannot read a folder.
repo="$work/gitlink"
mkdir -p "$repo/juce/modules"
printf 'int main() { return 0; }\n' > "$repo/main.cpp"
printf 'name%sspace juce\n{\n}\n' '' > "$repo/juce/modules/juce_core.h"
git -C "$repo/juce" init -q && git -C "$repo/juce" add -A
git -C "$repo/juce" -c user.name=t -c user.email=t@t commit -qm framework
git -C "$repo" init -q && git -C "$repo" add -A 2>/dev/null
bash "$check" "$repo" >/dev/null 2>"$work/gitlink.err"
verdict fail "the framework as a gitlink" $?
# Refused as what it is, not only for the folder that grep cannot read.
grep -c '^check-own-code.sh: juce: a submodule' "$work/gitlink.err" >/dev/null
verdict pass "the gitlink named as a submodule" $?

# A step that fails fails the check: a tracked file that is now a folder cannot be read.
repo="$work/unreadable"
mkdir -p "$repo"
printf 'int main() { return 0; }\n' > "$repo/main.cpp"
printf '// ours\n' > "$repo/other.cpp"
git -C "$repo" init -q && git -C "$repo" add -A
rm "$repo/other.cpp" && mkdir "$repo/other.cpp"
bash "$check" "$repo" >/dev/null 2>&1
verdict fail "a tracked file that cannot be read" $?

# A tree git cannot list fails, instead of passing as one of 0 files.
mkdir -p "$work/not-git" && printf '// Copy%sright (C%s) 2019 Someone Else\n' '' '' > "$work/not-git/a.cpp"
GIT_CEILING_DIRECTORIES="$work" bash "$check" "$work/not-git" >/dev/null 2>&1
verdict fail "a tree outside git" $?
git -C "$work/not-git" init -q
bash "$check" "$work/not-git" >/dev/null 2>&1
verdict fail "a repository where git lists no file" $?

bash "$check" "$here" >/dev/null
verdict pass "the repository's own tree" $?
[ $failures -eq 0 ]
