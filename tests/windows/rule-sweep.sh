#!/usr/bin/env bash
# Writes a bank that takes every source parameter through every position from 0.0000
# to 1.0000 in steps of 0.0001 (10,001 positions), 500 positions to a program, so that
# two builds' outputs can be compared byte for byte.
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
    print "</programs></VelmontReverbBank>"
}' > "$1"
