#!/usr/bin/env bash
# Installs what is needed, builds what the main job needs and runs it: the demo song played
# through the instrument's plug-in bundle (strikefront.vst3, loaded by a headless VST3 host on
# JUCE's plug-in hosting) into out/demo.wav, with a picture of its waveform and spectrogram in
# out/demo.png. (scripts/test.sh builds everything.)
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
