#!/usr/bin/env bash
# Installs what is needed, builds what the main job needs and runs it: the demo song played
# through the sound processor (hammerCore, loaded like the plug-in loads it) into
# out/demo.wav, with a picture of its waveform and spectrogram in out/demo.png.
# (scripts/test.sh builds everything.)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh build/release "" tessaro-selfcheck hammerCore orroengine tessaro-render
mkdir -p out

# A short look at what the foundation sees from this tree (resource roots, log.conf).
./build/release/tools/selfcheck/tessaro-selfcheck --resources resources

./build/release/tools/render/tessaro-render \
    --processor build/release/hammerCore.so \
    --midi resources/demo/demo.mid \
    --defaults resources/hammerCore.defaults.txt \
    --out out/demo.wav \
    --png out/demo.png
