#!/usr/bin/env bash
# Configures and builds one build tree.
# Usage: build.sh <build-dir> [sanitizer: address|thread] [targets...]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build/release}
sanitize=${2:-}
shift $(( $# > 2 ? 2 : $# )) || true

# pch_defines: the widget families share a precompiled header, which ccache caches only with it.
export CCACHE_SLOPPINESS=time_macros,pch_defines
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-15G}
# Paths relative to the tree, so several checkouts of it share one compiler cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
# Debug information names the build folder; leaving it out of the hash lets a fresh clone in another
# folder (CI's) reuse what an earlier build of the same sources compiled.
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
# Depend mode: a miss is compiled once and looked up by the compiler's dependency file, without
# the preprocessor run that would hash the preprocessed source first. On an empty cache (CI's
# first run) that run costs about a tenth of the build.
export CCACHE_DEPEND=${CCACHE_DEPEND:-true}
jobs=${TESSARO_JOBS:-$(nproc)}

# The unity batches include their sources by absolute path, so checkouts in other folders do not
# share them through the cache: TESSARO_UNITY_BUILD=OFF compiles every source alone instead.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARO_SANITIZE="$sanitize" \
    ${TESSARO_UNITY_BUILD:+-DTESSARO_UNITY_BUILD="$TESSARO_UNITY_BUILD"} >/dev/null
cmake --build "$dir" -j "$jobs" -- "$@"
