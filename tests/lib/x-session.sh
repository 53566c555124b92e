# shellcheck shell=bash
# Shared by the scripts that drive real windows: a scratch folder, checks that count,
# bounded waits, and an X session (Xvfb with the openbox window manager) whose
# processes are all ended, by id, on every way out. Source it; it sets work and pids.

work=$(mktemp -d)
pids=()
failures=0
checks=0

cleanup()
{
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    declare -F cleanup_more >/dev/null && cleanup_more
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

check()   # check CONDITION-RESULT DESCRIPTION
{
    checks=$((checks + 1))
    if [ "$1" = 0 ]; then echo "ok: $2"; else echo "FAIL: $2"; failures=$((failures + 1)); fi
}

# The closing line, and the script's exit status.
report()
{
    echo "$((checks - failures)) passed, $failures failed"
    [ $failures -eq 0 ]
}

wait_until()   # wait_until SECONDS COMMAND...: polls every 0.1 s
{
    local deadline=$((SECONDS + $1)); shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
}

# Waits for a process to end by itself, and kills it if it does not; sets status.
await_exit()   # await_exit PID
{
    if ! wait_until 20 bash -c "! kill -0 $1"; then echo "process $1 did not end: killed"; kill -9 "$1" 2>/dev/null; fi
    wait "$1" 2>/dev/null
    # shellcheck disable=SC2034  # for the script that called it
    status=$?
}

# A display of our own (the first free one from $ZORTA_FIRST_DISPLAY, 90 by default),
# and a window manager that is ready before any window maps.
start_x_session()
{
    local n display=""
    for n in $(seq "${ZORTA_FIRST_DISPLAY:-90}" 190); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
    done
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    wait_until 10 xdpyinfo || { echo "FAIL: Xvfb did not start"; exit 1; }

    openbox --sm-disable --startup "touch $work/wm-ready" >/dev/null 2>&1 &
    pids+=($!)
    wait_until 10 test -f "$work/wm-ready" || { echo "FAIL: openbox did not start"; exit 1; }
}
