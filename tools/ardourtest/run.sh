#!/usr/bin/env bash
# Runs session.lua in Ardour 7 headless against an installed bundle.
# Usage: run.sh <path/to/strikefront.vst3> <work-dir>
# Ardour gets a HOME of its own under <work-dir> (config with the dummy backend shown, the test's
# Lua processors and export preset, the VST3 scan cache), so the user's Ardour setup is neither read nor changed.
set -euo pipefail
bundle=$(realpath "$1")
work=$2
here=$(cd "$(dirname "$0")" && pwd)
libdir=/usr/lib/ardour7

rm -rf "$work"
mkdir -p "$work/home/.config/ardour7/scripts" "$work/home/.config/ardour7/export" "$work/known"
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config
export XDG_CACHE_HOME=$HOME/.cache
export TESSARO_KNOWN_FOLDERS_ROOT=$work/known
export TESSARO_ARDOUR_SESSION=$work/session
# Ardour searches VST3_PATH for bundles; it must name the bundle's parent folder.
export VST3_PATH=$(dirname "$bundle")
cat > "$HOME/.config/ardour7/config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
</Ardour>
XML
cp "$here/tessaro_notes.lua" "$here/tessaro_peak.lua" "$HOME/.config/ardour7/scripts/"
cp "$here/tessaro_float.preset" "$HOME/.config/ardour7/export/"

# Headless sessions only read the scanner's cache, so the bundle is scanned first, where it stays.
LD_LIBRARY_PATH=$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} "$libdir/ardour-vst3-scanner" -f "$bundle"

status=0
for step in create reload; do
    out=$work/$step.log
    echo "== $step"
    rc=0
    TESSARO_ARDOUR_STEP=$step timeout -k 5 50 ardour7-lua "$here/session.lua" > "$out" 2>&1 < /dev/null || rc=$?
    grep -v '^## ' "$out" || true
    if [ "$rc" -ne 0 ] || ! grep -q '^RESULT PASS$' "$out"; then
        echo "$step failed (exit status $rc)"
        status=1
        break
    fi
done
exit $status
