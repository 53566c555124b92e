# shellcheck shell=bash
# A library of old presets for the window tests: 20 subfolders of 100 banks of five
# programs, among them three files that are no presets and one without read
# permission. Source it; write_library FOLDER.

# A bank of five programs, named after its place in the library.
write_bank()   # write_bank FILE NAME DIGITS
{
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<VelmontReverbBank>\n  <info creator="Velmont Reverb"/>\n  <programs>\n' > "$1"
    for p in 1 2 3 4 5; do
        printf '    <program><name value="%s P%s"/><modules><module><parameters><EarlySize value="0.%s"/></parameters></module></modules></program>\n' "$2" $p "$p$3" >> "$1"
    done
    printf '  </programs>\n</VelmontReverbBank>\n' >> "$1"
}

write_library()   # write_library FOLDER
{
    local g f
    for g in $(seq -w 1 20); do
        mkdir -p "$1/Group $g"
        for f in $(seq -w 1 100); do write_bank "$1/Group $g/Bank $f.xml" "G$g F$f" "${f#0}"; done
    done
    echo "some notes" > "$1/Group 03/Bank 001.xml"
    sed 's/"Velmont Reverb"/"Someone Else"/' "$1/Group 07/Bank 002.xml" > "$1/other" && mv "$1/other" "$1/Group 07/Bank 002.xml"
    echo "<VelmontReverbBank><programs>" > "$1/Group 12/Bank 003.xml"
    chmod 000 "$1/Group 15/Bank 004.xml"
}
