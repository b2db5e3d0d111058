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
# The command leads a process group of its own, which goes with it: a child it forked and left
# behind must not outlive the test (JUCE asks gsettings for the desktop theme through a child;
# under AddressSanitizer such a child can spin forever on a lock held at the fork).
set -m
DISPLAY=$(cat "$state/display") "$@" &
leader=$!
set +m
wait "$leader"
rc=$?
kill -KILL -- -"$leader" 2>/dev/null
if [ "$rc" -eq 5 ]; then
    echo "skipped: the plug-in gave no editor, so there is nothing to open"
    exit 77
fi
exit "$rc"
