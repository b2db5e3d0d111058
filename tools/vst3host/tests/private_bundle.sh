#!/usr/bin/env bash
# A bundle of one test's own: private_bundle.sh <bundle> <copy> [<command>...]
# Makes <copy> afresh from <bundle>: its binaries hard-linked (copied where the file system refuses
# a link), its resources copied without the "tmp" folder a run may have left. What the plug-in
# writes beside its resources (the preferences file, the first-start answers, "tmp") then stays in
# the copy, whatever the tests beside it do. Then runs the command, if one is given.
set -euo pipefail
source=${1:?bundle}
copy=${2:?copy}
shift 2
rm -rf "$copy"
mkdir -p "$(dirname "$copy")"
if ! cp -al "$source" "$copy" 2>/dev/null; then
    rm -rf "$copy"
    cp -R "$source" "$copy"
fi
rm -rf "$copy/Contents/resources"
cp -R "$source/Contents/resources" "$copy/Contents/resources"
rm -rf "$copy/Contents/resources/tmp"
if [ $# -gt 0 ]; then
    exec "$@"
fi
