# shellcheck shell=bash
# Ends everything a Wine prefix runs, so that no process outlives the test that made
# the prefix. A server ended with "wineserver -k" takes its programs with it; but one
# that was killed outright (a test of a power cut does that) leaves its programs
# (services.exe, explorer.exe, winedevice.exe, ...) waiting on it for ever. They still
# carry the prefix in their environment, which is how they are found. Source it.

# wine_processes PREFIX: the ids of this user's Wine processes (the server and the
# programs it runs, not the test's own tools) whose WINEPREFIX is PREFIX.
wine_processes() {
    local entry
    for entry in /proc/[0-9]*; do
        [ -O "$entry" ] || continue
        case "$(readlink "$entry/exe" 2>/dev/null)" in */wine*) ;; *) continue ;; esac
        # A process that ended since it was listed has no environment left to match.
        grep -qzxF "WINEPREFIX=$1" "$entry/environ" 2>/dev/null && echo "${entry#/proc/}"
    done
    return 0
}

# end_wine_orphans PREFIX: ends the programs of PREFIX that no server serves any more,
# first asking, then by force; fails when one is still there after a few seconds.
end_wine_orphans() {
    local pid left round
    for round in $(seq 1 50); do
        left=$(wine_processes "$1")
        [ -z "$left" ] && return 0
        for pid in $left; do
            if [ "$round" -lt 30 ]; then kill "$pid" 2>/dev/null; else kill -9 "$pid" 2>/dev/null; fi
        done
        sleep 0.1
    done
    echo "processes of the Wine prefix $1 are still running: $(wine_processes "$1" | tr '\n' ' ')" >&2
    return 1
}

# end_wine_prefix PREFIX: ends the prefix's server and waits for it, then any program
# of the prefix that is left. Call it before the prefix is removed: once the folder is
# gone, no wineserver command can find that server.
end_wine_prefix() {
    [ -d "$1" ] && WINEPREFIX="$1" wineserver -k 2>/dev/null
    [ -d "$1" ] && WINEPREFIX="$1" wineserver -w 2>/dev/null
    end_wine_orphans "$1"
}
