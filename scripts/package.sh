#!/usr/bin/env bash
# Builds the Debian package into dist/: both programs, the desktop entry, the icons and
# the man page, with dependencies computed from the shared libraries. Then checks it
# with lintian and the desktop entry with desktop-file-validate.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/apt-helpers.sh
mapfile -t missing < <(missing_packages help2man lintian desktop-file-utils dpkg-dev fakeroot man-db)
install_packages "${missing[@]}"

# The package is made from the ordinary build (its files install under /usr).
scripts/build.sh
rm -f dist/zorta-preset-converter_*.deb
(cd build && cpack -G DEB >/dev/null)

deb=$(ls dist/zorta-preset-converter_*.deb)
desktop-file-validate build/resources/zorta-preset-converter.desktop
# Errors fail the build; the warnings left are explained in docs/development.md.
lintian --fail-on error --suppress-tags-from-file packaging/debian/lintian-accepted "$deb"
# Every tag, pedantic ones included: none may say a hardening flag is missing.
if lintian -I -L +pedantic "$deb" | grep -i hardening; then
    echo "package.sh: the programs are built without some hardening flag" >&2
    exit 1
fi
# The man pages as lintian reads them (whatis entries, groff's messages, spelling):
# every tag of that check, pedantic ones included, fails the package.
if lintian -C documentation/manual -I -L +pedantic "$deb" | grep .; then
    echo "package.sh: lintian finds fault with a man page" >&2
    exit 1
fi
# The page made by help2man from --help: whatis reads its NAME, and --help's first
# line gave it a SYNOPSIS.
page=build/packaging/zorta-convert.1.gz
if [ "$(lexgrog "$page")" != "$page: \"zorta-convert - convert Velmont Reverb presets to Velmont Reverb 2 presets\"" ] \
   || ! zcat "$page" | grep -c '^\.SH SYNOPSIS$' >/dev/null; then
    echo "package.sh: zorta-convert(1) has no whatis entry or no SYNOPSIS" >&2
    exit 1
fi
echo "$deb"
