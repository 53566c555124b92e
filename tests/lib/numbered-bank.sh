# shellcheck shell=bash
# A bank of numbered programs, for the tests of several converters at once. Source it.

# bank FILE COUNT VALUE: COUNT programs named P0, P1, ... with one parameter.
bank() {
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<bank><info creator="Velmont Reverb"/><programs>\n'
        for ((i = 0; i < $2; i++)); do
            printf '<program><name value="P%d"/><modules><module><parameters><EQBass v="%s"/></parameters></module></modules></program>\n' "$i" "$3"
        done
        printf '</programs></bank>\n'
    } > "$1"
}
