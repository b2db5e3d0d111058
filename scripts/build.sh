#!/usr/bin/env bash
# Configures and builds one build tree.
# Usage: build.sh <build-dir> [sanitizer: address|thread] [targets...]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build/release}
sanitize=${2:-}
shift $(( $# > 2 ? 2 : $# )) || true

export CCACHE_SLOPPINESS=time_macros
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-15G}
# Paths relative to the tree, so several checkouts of it share one compiler cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
jobs=${TESSARO_JOBS:-$(nproc)}

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARO_SANITIZE="$sanitize" >/dev/null
cmake --build "$dir" -j "$jobs" -- "$@"
