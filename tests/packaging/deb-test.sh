#!/usr/bin/env bash
# Installs the Debian package with apt-get as a user would, uses what it installed,
# then purges it and checks that nothing is left. Needs root (it changes /usr).
# usage: deb-test.sh PACKAGE.deb
set -u
deb=$(realpath "$1")
fixtures="$(cd "$(dirname "$0")/../fixtures" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"; dpkg -s zorta-preset-converter >/dev/null 2>&1 && apt-get purge -y -qq zorta-preset-converter >/dev/null 2>&1' EXIT
checks=0; failures=0
check() { checks=$((checks + 1)); if [ "$1" = 0 ]; then echo "ok: $2"; else echo "FAIL: $2"; failures=$((failures + 1)); fi; }

# Leftovers of an earlier run would hide what this one installs.
apt-get purge -y -qq zorta-preset-converter >/dev/null 2>&1

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1
check $? "apt-get installs the package"
files=$(dpkg -L zorta-preset-converter 2>/dev/null | sort)

check "$( [ "$(/usr/bin/zorta-convert --version)" = "Zorta Preset Converter 1.0.1" ]; echo $?)" "the installed zorta-convert tells its version"
/usr/bin/zorta-convert -o "$work/out" "$fixtures/hall.xml" >/dev/null
cmp -s "$fixtures/Hall-converted.xml" "$work/out/Hall.xml"
check $? "the installed zorta-convert converts the Hall preset byte for byte"
[ -x /usr/bin/ZortaPresetConverter ]; check $? "the window application is installed in /usr/bin"

man -w zorta-convert >/dev/null 2>&1; check $? "man finds zorta-convert(1)"
man -P cat zorta-convert 2>/dev/null | grep -c -- "--recursive" >/dev/null
check $? "the man page holds the options of --help"
MANWIDTH=80 man -P cat zorta-convert 2>/dev/null | sed -n 1p | grep -c '^ZORTA-CONVERT(1) .* ZORTA-CONVERT(1)$' >/dev/null
check $? "the man page is headed ZORTA-CONVERT(1)"
MANWIDTH=80 man -P cat zorta-convert 2>/dev/null | grep -A1 '^NAME' | grep -c '^ *zorta-convert - convert' >/dev/null
check $? "and named zorta-convert"
MANWIDTH=80 man -P cat zorta-convert 2>/dev/null | grep -A1 '^SYNOPSIS' | grep -c '^ *zorta-convert \[-r\] \[-n\] \[-o DIR\] PATH\.\.\.$' >/dev/null
check $? "its SYNOPSIS is the Usage: line of --help"
MANWIDTH=80 man -P cat zorta-convert 2>/dev/null | grep -c '^ *Name clashes:$' >/dev/null
check $? "it says how name clashes are handled"

# Debian's hardening, as lintian checks it: PIE, read-only relocations bound at once,
# a stack protector and fortified functions.
for program in /usr/bin/zorta-convert /usr/bin/ZortaPresetConverter; do
    readelf -h "$program" | grep -c 'Type: *DYN' >/dev/null; check $? "$program is position independent"
    readelf -lW "$program" | grep -c GNU_RELRO >/dev/null; check $? "$program has read-only relocations"
    readelf -dW "$program" | grep -c 'FLAGS.*BIND_NOW' >/dev/null; check $? "$program binds them at once"
    readelf --dyn-syms -W "$program" | grep -c '__stack_chk_fail' >/dev/null; check $? "$program has a stack protector"
    readelf --dyn-syms -W "$program" | grep -c '__[a-z0-9]*_chk\b' >/dev/null ; check $? "$program calls fortified functions"
done
[ -f /usr/share/applications/zorta-preset-converter.desktop ]
check $? "the desktop entry is where the desktop looks for it"
for size in 16 32 48 256; do
    [ -f "/usr/share/icons/hicolor/${size}x${size}/apps/zorta-preset-converter.png" ]
    check $? "the ${size} pixel icon is in the hicolor theme"
done
[ -f /usr/share/doc/zorta-preset-converter/copyright ]; check $? "the copyright file is installed"
grep -q "^License: ISC" /usr/share/doc/zorta-preset-converter/copyright && grep -q "juce_gui_basics" /usr/share/doc/zorta-preset-converter/copyright
check $? "and it gives the framework modules compiled in, with the ISC licence's text"

# The README and every document it leads to, as the tree has them, and the documents
# that the man pages point to.
tree="$(cd "$(dirname "$0")/../.." && pwd)"
doc=/usr/share/doc/zorta-preset-converter
for text in "$tree/README.md" "$tree"/docs/*.md; do
    name=${text#"$tree/"}
    zcat "$doc/$name.gz" 2>/dev/null | cmp -s - "$text"; check $? "$doc/$name.gz holds $name"
done
for page in zorta-convert ZortaPresetConverter; do
    # Every path as the page shows it at two widths, without the stop after it: one
    # cut by hyphenation names no file.
    named=$(for width in 80 200; do MANWIDTH=$width man -P cat "$page" 2>/dev/null; done | grep -o "$doc/[^ ]*" | sed 's/[.,]$//' | sort -u)
    [ -n "$named" ]; check $? "the man page of $page names a document"
    for name in $named; do [ -f "$name" ]; check $? "the man page of $page names $name, which is installed"; done
done

apt-get purge -y -qq zorta-preset-converter >"$work/purge.log" 2>&1
check $? "apt-get purges the package"
left=""
for f in $files; do [ -e "$f" ] && [ ! -d "$f" ] && left="$left $f"; done
[ -d /usr/share/doc/zorta-preset-converter ] && left="$left /usr/share/doc/zorta-preset-converter"
[ -z "$left" ]; check $? "nothing is left after purging${left:+:$left}"

echo "$((checks - failures)) passed, $failures failed"
[ $failures -eq 0 ]
