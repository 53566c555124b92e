#!/usr/bin/env bash
# Measures, under Wine, the orders in which the Windows writer can make a bank's presets
# durable, beside the same orders as a Linux program (Wine's share is the difference),
# and zorta-convert.exe converting a bank of as many programs, and a library of as many
# programs (files of 5 programs each, in one folder). Each figure is the median
# of ROUNDS runs (5 unless given), taken in turns so that every configuration meets the
# same load; each ratio to the floor (wine-batch, the cheapest durable order) is printed
# with its range over the rounds.
#
# usage: windows-write-orders.sh WRITE_ORDERS WRITE_ORDERS_EXE ZORTA_CONVERT_EXE [COUNT [ROUNDS [OTHER_ZORTA_CONVERT_EXE]]]
#   e.g. tests/benchmarks/windows-write-orders.sh build/tests/write_orders \
#            build-windows/tests/write_orders.exe build-windows/bin/zorta-convert.exe 3000 5
set -u
native=$1 windows=$2 convert=$3 count=${4:-10000} rounds=${5:-5} other=${6:-}
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY='' HOME="$work/home"
source "$(dirname "$0")/../lib/wine-end.sh"
trap 'end_wine_prefix "$WINEPREFIX"; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
mkdir -p "$HOME"
wineboot --init >/dev/null 2>&1
# One server for the whole measurement. Left to itself, the server ends with the last
# program and the next run starts it and its services again, about 0.3 to 1 s; which run
# pays that depends on how the one before ended: the converter right after the floor
# paid it in nearly every round (3,000 presets: 1.25 times the floor instead of 1.05).
timeout 60 wineserver -w
wineserver -p
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }

awk -v n="$count" 'BEGIN { print "<?xml version=\"1.0\"?><VelmontReverbBank><info creator=\"Velmont Reverb\"/><programs>";
    for (i = 1; i <= n; i++) printf "<program><name value=\"P%d\"/><modules><module><parameters><EarlyLR value=\"0.75\"/></parameters></module></modules></program>\n", i;
    print "</programs></VelmontReverbBank>" }' > "$work/bank.xml"

# The library: the same number of programs, 5 to a file, named apart.
mkdir -p "$work/library"
awk -v n="$count" -v dir="$work/library" 'BEGIN {
    for (f = 0; f * 5 < n; f++) {
        file = sprintf ("%s/f%05d.xml", dir, f)
        print "<?xml version=\"1.0\"?><VelmontReverbBank><info creator=\"Velmont Reverb\"/><programs>" > file
        for (i = f * 5 + 1; i <= f * 5 + 5 && i <= n; i++)
            printf "<program><name value=\"P%d\"/><modules><module><parameters><EarlyLR value=\"0.75\"/></parameters></module></modules></program>\n", i > file
        print "</programs></VelmontReverbBank>" > file
        close (file)
    } }'

# Milliseconds of a whole command, process start included, into a fresh folder.
timed()   # timed NAME COMMAND...
{
    local name=$1; shift
    rm -rf "$work/out"; mkdir "$work/out"
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || echo "($name failed)" >&2
    end=$(date +%s%N)
    echo "$name $(( (end - start) / 1000000 ))" >> "$work/times"
}

wine "$windows" "$(winpath "$work")" 0 plain >/dev/null 2>&1   # the server up before timing
for round in $(seq 1 "$rounds"); do
    for order in plain each batch; do
        timed "linux-$order" "$native" "$work/out" "$count" "$order"
        timed "wine-$order" wine "$windows" "$(winpath "$work/out")" "$count" "$order"
    done
    timed "zorta-convert.exe" wine "$convert" -o "$(winpath "$work/out")" "$(winpath "$work/bank.xml")"
    timed "zorta-convert.exe-library" wine "$convert" -o "$(winpath "$work/out")" "$(winpath "$work/library")"
    if [ -n "$other" ]; then
        timed "other-zorta-convert.exe" wine "$other" -o "$(winpath "$work/out")" "$(winpath "$work/bank.xml")"
        timed "other-zorta-convert.exe-library" wine "$other" -o "$(winpath "$work/out")" "$(winpath "$work/library")"
    fi
    echo "round $round done" >&2
done

median() { grep "^$1 " "$work/times" | awk '{ print $2 }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
raw() { grep "^$1 " "$work/times" | awk '{ printf "%s ", $2 }'; }
floor=$(median wine-batch)
printf '%-32s %10s %8s   %s\n' "$count files" "median ms" "/floor" "runs (ms)"
for name in linux-plain linux-each linux-batch wine-plain wine-each wine-batch zorta-convert.exe zorta-convert.exe-library \
            other-zorta-convert.exe other-zorta-convert.exe-library; do
    grep -q "^$name " "$work/times" || continue
    m=$(median "$name")
    printf '%-32s %10s %8s   %s\n' "$name" "$m" "$(awk -v a="$m" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')" "$(raw "$name")"
done

# Each round's time against the floor's of the same round (the rounds take turns, so the
# two met the same load): the median of those ratios and their range.
echo
printf '%-32s %8s   %s\n' "against wine-batch" "ratio" "range over $rounds rounds"
for name in wine-each zorta-convert.exe zorta-convert.exe-library other-zorta-convert.exe other-zorta-convert.exe-library; do
    grep -q "^$name " "$work/times" || continue
    awk -v name="$name" '$1 == "wine-batch" { f[++nf] = $2 } $1 == name { t[++nt] = $2 }
        END { for (i = 1; i <= nt && i <= nf; i++) r[i] = t[i] / f[i]
              n = i - 1
              for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (r[j] < r[i]) { x = r[i]; r[i] = r[j]; r[j] = x }
              printf "%-32s %8.2f   %.2f-%.2f\n", name, r[int((n + 1) / 2)], r[1], r[n] }' "$work/times"
done
