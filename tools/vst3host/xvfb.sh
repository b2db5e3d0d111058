#!/usr/bin/env bash
# A private Xvfb for the host's editor mode: the editor tests' CTest fixture and the main job.
#   xvfb.sh start <state-dir>   starts one on a free display; writes <state-dir>/display
#   xvfb.sh stop  <state-dir>   stops it
# Without Xvfb, start writes no display (the tests that need one skip) and exits 0.
# The server is capped at an hour, so an interrupted run cannot leave it behind for long.
set -uo pipefail
action=${1:?start or stop}
state=${2:?state folder}

stop() {
    if [ -f "$state/pid" ]; then
        pid=$(cat "$state/pid")
        kill "$pid" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
    fi
    rm -f "$state/pid" "$state/display" "$state/number"
}

case "$action" in
start)
    mkdir -p "$state"
    stop
    if ! command -v Xvfb >/dev/null; then
        echo "Xvfb is not installed (Debian package xvfb): the editor tests will be skipped"
        exit 0
    fi
    # A free display number from a high range: a client without DISPLAY falls back to :0, so a
    # server there would be found by tests that expect no display.
    : >"$state/number"
    for n in $(seq 150 250); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        setsid timeout 3600 Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset \
            </dev/null >"$state/xvfb.log" 2>&1 &
        echo $! >"$state/pid"
        for _ in $(seq 100); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            kill -0 "$(cat "$state/pid")" 2>/dev/null || break
            sleep 0.1
        done
        if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$(cat "$state/pid")" 2>/dev/null; then
            echo "$n" >"$state/number"
            break
        fi
        stop
        mkdir -p "$state"
    done
    if [ ! -s "$state/number" ]; then
        echo "Xvfb did not start:"; cat "$state/xvfb.log" 2>/dev/null
        stop
        exit 1
    fi
    echo ":$(tr -d '[:space:]' <"$state/number")" >"$state/display"
    echo "Xvfb 1920x1080x24 on $(cat "$state/display")"
    ;;
stop)
    stop
    ;;
*)
    echo "unknown action $action" >&2
    exit 2
    ;;
esac
