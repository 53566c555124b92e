#!/usr/bin/env bash
# Cross-builds libpng and libjpeg-turbo as static Windows libraries from Debian's
# source packages (Debian's JUCE leaves its bundled image code out).
# usage: build-windows-image-libs.sh PREFIX
set -euo pipefail
prefix=$(realpath -m "$1")
here=$(cd "$(dirname "$0")/.." && pwd)
toolchain="$here/cmake/mingw-w64-x86_64.cmake"

if [ -f "$prefix/lib/libpng.a" ] && [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpegint.h" ]; then
    exit 0
fi

src="$prefix/../image-libs-src"
rm -rf "$src"
mkdir -p "$src" "$prefix"
cd "$src"
apt-get source -qq libpng1.6 libjpeg-turbo >/dev/null 2>&1 || apt-get source libpng1.6 libjpeg-turbo

jpeg_src=$(find . -maxdepth 1 -type d -name 'libjpeg-turbo-*' | sed -n 1p)
png_src=$(find . -maxdepth 1 -type d -name 'libpng1.6-*' | sed -n 1p)

cmake -S "$jpeg_src" -B build-jpeg -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
      -DWITH_TURBOJPEG=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF >/dev/null
cmake --build build-jpeg -j"$(nproc)" --target jpeg-static >/dev/null
# Only the static library is built, so it and its headers are copied by hand.
mkdir -p "$prefix/lib" "$prefix/include"
cp build-jpeg/libjpeg.a "$prefix/lib/"
cp "$jpeg_src"/jpeglib.h "$jpeg_src"/jmorecfg.h "$jpeg_src"/jerror.h build-jpeg/jconfig.h "$prefix/include/"
# JUCE's JPEG code reaches into the library's internals.
cp "$jpeg_src"/jpegint.h "$prefix/include/"
cp build-jpeg/jconfigint.h "$prefix/include/" 2>/dev/null || true
# jconfig.h skips its boolean typedef once rpcndr.h has declared the same type, which
# leaves it undeclared where rpcndr.h is not seen: declare it always.
sed -i 's/^#ifndef __RPCNDR_H__.*$/#if 1/' "$prefix/include/jconfig.h"

cmake -S "$png_src" -B build-png -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
      -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON >/dev/null
cmake --build build-png -j"$(nproc)" >/dev/null
cmake --install build-png >/dev/null

ls "$prefix/lib"
