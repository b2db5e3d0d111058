#!/usr/bin/env bash
# Installs what is needed, builds what the main job needs and runs it: the demo song played
# through the instrument's plug-in bundle (strikefront.vst3, loaded by a headless VST3 host on
# JUCE's plug-in hosting) into out/demo.wav, with a picture of its waveform and spectrogram in
# out/demo.png; then the plug-in's editor opened by the same host on a private Xvfb and
# photographed into out/editor.png. (scripts/test.sh builds everything.)
#
# The WAV is the main job's result: when the plug-in gives no editor, the run says so and still
# succeeds without out/editor.png; an editor that fails to open or paint fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh build/release "" tessaro-selfcheck strikefront_bundle tessaro-vst3host
mkdir -p out

# A short look at what the foundation sees from this tree (resource roots, log.conf).
./build/release/tools/selfcheck/tessaro-selfcheck --resources resources

./build/release/tools/vst3host/tessaro-vst3host render build/release/strikefront.vst3 \
    --midi resources/demo/demo.mid \
    --out out/demo.wav \
    --png out/demo.png

# The editor's picture, on an X server of this run's own, stopped on every way out.
rm -f out/editor.png
display_state=$(mktemp -d)
trap 'bash tools/vst3host/xvfb.sh stop "$display_state"; rm -rf "$display_state"' EXIT
bash tools/vst3host/xvfb.sh start "$display_state"
if [ ! -s "$display_state/display" ]; then
    echo "main.sh: no Xvfb, so no out/editor.png" >&2
    exit 1
fi
status=0
# On the effects page, whichever page the bundle's preferences kept from an earlier run.
DISPLAY=$(cat "$display_state/display") ./build/release/tools/vst3host/tessaro-vst3host editor \
    build/release/strikefront.vst3 --png out/editor.png --preference "Editor Page=0" --timeout 120 || status=$?
case $status in
0) ;;
5) echo "main.sh: the plug-in gives no editor yet, so out/editor.png was not written (out/demo.wav was)" >&2 ;;
*) echo "main.sh: the editor failed (exit $status), out/editor.png was not written" >&2; exit 1 ;;
esac
