#!/usr/bin/env bash
# Writes a bank that takes every source parameter through every position from 0.0000
# to 1.0000 in steps of 0.0001 (10,001 positions), 500 positions to a program, so that
# two builds' outputs can be compared byte for byte; then through 2,000 random floats
# (four programs "Sweep random N": within [0, 1], within [-3, 4], and of any magnitude
# from 1e-40 to 1e38 of either sign), the same on every run.
#
# usage: rule-sweep.sh OUTPUT_FILE
set -eu
awk 'BEGIN {
    n = split("EarlyDiffuse EarlySize EarlyLR Modulation ModulationFreq EarlyLateMix " \
              "EQTrebleFreq EQTreble EQBassFreq EQBass DampingHiFreq DampingHi " \
              "DampingLoFreq DampingLo LateDiffuse LateSize LateLR PreDelay PreDelayLR Decay", names, " ")
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    print "<VelmontReverbBank><info creator=\"Velmont Reverb\"/><programs>"
    for (first = 0; first <= 10000; first += 500) {
        printf "<program><name value=\"Sweep %05d\"/><modules><module><parameters>\n", first
        for (i = first; i < first + 500 && i <= 10000; ++i)
            for (k = 1; k <= n; ++k)
                printf "<%s v=\"%d.%04d\"/>\n", names[k], int(i / 10000), i % 10000
        print "</parameters></module></modules></program>"
    }
    srand(23)
    for (p = 0; p < 4; ++p) {
        printf "<program><name value=\"Sweep random %d\"/><modules><module><parameters>\n", p
        for (i = 0; i < 500; ++i) {
            if (p == 0) v = rand()
            else if (p == 1) v = rand() * 7 - 3
            else v = (rand() < 0.5 ? -1 : 1) * (1 + 9 * rand()) * 10 ^ int(rand() * 79 - 40)
            for (k = 1; k <= n; ++k)
                printf "<%s v=\"%.9g\"/>\n", names[k], v
        }
        print "</parameters></module></modules></program>"
    }
    print "</programs></VelmontReverbBank>"
}' > "$1"
