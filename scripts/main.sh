#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh build/release ""
mkdir -p out
./build/release/tools/tessaro-selfcheck --resources resources
