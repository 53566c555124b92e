#!/usr/bin/env bash
# Cross-builds the Windows executables as scripts/build-windows.sh does, then writes
# into dist/ the installer (made with NSIS) and a portable .zip of both executables, each
# with the licence and the third-party notices of the libraries linked into them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/apt-helpers.sh
mapfile -t missing < <(missing_packages nsis zip unzip juce-modules-source libpng16-16 libjpeg62-turbo)
install_packages "${missing[@]}"
scripts/build-windows.sh

version=$(sed -n 's/^project(ZortaPresetConverter VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p dist
installer="dist/ZortaPresetConverter-$version-setup.exe"
zip="dist/ZortaPresetConverter-$version-windows-x64.zip"

notices="$PWD/build-windows/THIRD-PARTY-NOTICES.txt"
scripts/third-party-notices.sh "$notices"

launcher="$PWD/build-windows/uninstall-launcher.exe"
makensis -V2 -DICON="$PWD/resources/icon.ico" -DOUTFILE="$launcher" packaging/windows/uninstall-launcher.nsi
makensis -V2 -DVERSION="$version" -DBIN="$PWD/build-windows/bin" -DICON="$PWD/resources/icon.ico" \
         -DLICENSE="$PWD/LICENSE" -DNOTICES="$notices" -DLAUNCHER="$launcher" -DOUTFILE="$PWD/$installer" packaging/windows/installer.nsi

rm -f "$zip"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
mkdir "$staging/ZortaPresetConverter-$version"
cp build-windows/bin/ZortaPresetConverter.exe build-windows/bin/zorta-convert.exe "$staging/ZortaPresetConverter-$version/"
cp LICENSE "$staging/ZortaPresetConverter-$version/LICENSE.txt"
cp "$notices" "$staging/ZortaPresetConverter-$version/THIRD-PARTY-NOTICES.txt"
(cd "$staging" && zip -qr -X "$OLDPWD/$zip" "ZortaPresetConverter-$version")
# grep -c reads the whole listing: a reader that stops early would kill unzip with SIGPIPE.
unzip -l "$zip" | grep -c -F "ZortaPresetConverter-$version/THIRD-PARTY-NOTICES.txt" >/dev/null

echo "$installer"
echo "$zip"
