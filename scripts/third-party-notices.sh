#!/usr/bin/env bash
# Writes the third-party notices that go with the Windows executables: the copyright
# and licence of every library linked into them, taken from the copyright files of the
# installed Debian packages they are built from, then the full text of each common
# licence those files refer to. Windows line ends, for Notepad.
# usage: third-party-notices.sh OUTPUT
set -euo pipefail
output=$1

# What the executables link (see their link map): package whose copyright file applies.
components=(
    "JUCE framework modules juce_core, juce_events (ISC), juce_data_structures, juce_graphics, juce_gui_basics (GPL-3), compiled in|juce-modules-source"
    "libpng, linked statically (cross-built from Debian's source package libpng1.6)|libpng16-16"
    "libjpeg-turbo, linked statically (cross-built from Debian's source package libjpeg-turbo)|libjpeg62-turbo"
    "zlib, linked statically|libz-mingw-w64-dev"
    "MinGW-w64 runtime and winpthreads, linked statically|mingw-w64-x86-64-dev"
    "Unicode Character Database, the table of letters and digits in tag names generated from it|unicode-data"
    "GCC runtime libraries libgcc and libstdc++ (GPL-3 with the GCC Runtime Library Exception), linked statically|gcc-mingw-w64-base"
)

files=()
for component in "${components[@]}"; do
    file="/usr/share/doc/${component##*|}/copyright"
    if [ ! -s "$file" ]; then
        echo "third-party-notices.sh: $file is missing: install ${component##*|}" >&2
        exit 1
    fi
    files+=("$file")
done

{
    echo "Zorta Preset Converter: third-party notices"
    echo
    echo "The programs are under the GPL, version 3 (LICENSE.txt)."
    echo "They contain code of the following projects, under the licences below."
    echo
    for component in "${components[@]}"; do
        echo "  - ${component%%|*}"
    done

    for i in "${!components[@]}"; do
        echo
        echo "==============================================================================="
        echo "${components[$i]%%|*}"
        echo "(Debian package ${components[$i]##*|}, ${files[$i]})"
        echo "==============================================================================="
        echo
        cat "${files[$i]}"
    done

    # The common licences those files name by their place on a Debian system.
    # (GPL and LGPL are links to the latest versions: each text once.)
    for licence in $(cat "${files[@]}" | grep -o '/usr/share/common-licenses/[A-Za-z0-9.+_-]*[A-Za-z0-9+_-]' \
                     | xargs -r readlink -e | sort -u); do
        echo
        echo "==============================================================================="
        echo "$licence"
        echo "==============================================================================="
        echo
        cat "$licence"
    done
} | sed 's/\r$//; s/$/\r/' > "$output"
