#!/usr/bin/env bash
# Runs a command on the editor tests' Xvfb (see ../xvfb.sh): on_display.sh <state-dir> <command...>
# Exit 77 (the tests' skip code) without a display, or when the host reports that the plug-in
# gave no editor (exit 5).
set -uo pipefail
state=${1:?state folder}
shift
if [ ! -s "$state/display" ]; then
    echo "skipped: no Xvfb display for the editor tests (install the Debian package xvfb)"
    exit 77
fi
DISPLAY=$(cat "$state/display") "$@"
rc=$?
if [ "$rc" -eq 5 ]; then
    echo "skipped: the plug-in gave no editor, so there is nothing to open"
    exit 77
fi
exit "$rc"
