#!/usr/bin/env bash
# Installs what is needed, builds what the main job needs and runs it: the demo song played
# through the instrument's plug-in bundle (strikefront.vst3, loaded by a headless VST3 host on
# JUCE's plug-in hosting) into out/demo.wav, with a picture of its waveform and spectrogram in
# out/demo.png; then the plug-in's editor opened by the same host on a private Xvfb and
# photographed into out/editor.png (the page it opens on) and out/editor-<page>.png for each page
# and each sub-page of the effects page. (scripts/test.sh builds everything.)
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
# The first start's tutorial questions count as answered, so the pictures show the pages undimmed.
editor() {
    DISPLAY=$(cat "$display_state/display") ./build/release/tools/vst3host/tessaro-vst3host editor \
        build/release/strikefront.vst3 --timeout 120 \
        --gui-preference StartTutoOnLaunch=0 --gui-preference StartNewsTuto=3 "$@"
}
status=0
# On the effects page, whichever page the bundle's preferences kept from an earlier run; its
# sub-pages opened by the buttons in the panels' caption rows (editor coordinates at 80%) and
# closed again by their BACK button.
editor --png out/editor.png --preference "Editor Page=0" \
    --step "screenshot out/editor-effects.png" \
    --step "click 642,83" --step "wait 500" --step "screenshot out/editor-instrument.png" --step "click 746,69" \
    --step "click 717,310" --step "wait 500" --step "screenshot out/editor-pedals.png" --step "click 746,69" \
    --step "click 218,83" --step "wait 500" --step "screenshot out/editor-effect-screens.png" --step "click 746,69" \
    || status=$?
case $status in
0) ;;
5) echo "main.sh: the plug-in gives no editor yet, so out/editor.png was not written (out/demo.wav was)" >&2; exit 0 ;;
*) echo "main.sh: the editor failed (exit $status), out/editor.png was not written" >&2; exit 1 ;;
esac
# The other pages, each opened through "Editor Page" (its items in order, 0 to 1).
pages=(effects eq velocity browser midi playlist stage)
for index in 1 2 3 4 5 6; do
    value=$(awk "BEGIN { printf \"%.6f\", $index / 6 }")
    editor --preference "Editor Page=$value" --step "wait 1000" --step "screenshot out/editor-${pages[$index]}.png" || {
        echo "main.sh: the editor failed on the ${pages[$index]} page" >&2
        exit 1
    }
done
