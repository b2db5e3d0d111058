#!/usr/bin/env bash
# Times CI's stages as a clean clone runs them: fresh build trees under a scratch folder, an empty
# compiler cache, and each stage's build and test time printed at the end (scripts/test.sh).
# Usage: ci-times.sh [stage...]   (stages: release asan tsan; default all)
# TESSARO_JOBS sets the job count of the builds and the test runs (CI: 8).
set -euo pipefail
cd "$(dirname "$0")/.."

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-ci-times.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
git worktree add --detach "$scratch/tree" HEAD >/dev/null
trap 'git worktree remove --force "$scratch/tree"; rm -rf "$scratch"' EXIT

echo "== load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores, jobs ${TESSARO_JOBS:-$(nproc)}"
CCACHE_DIR="$scratch/ccache" TESSARO_DROP_TREES=1 TESSARO_STAGES="${*:-release asan tsan}" \
    bash "$scratch/tree/scripts/test.sh" 2>&1 | tee "$scratch/log" | grep -E '^(== |[a-z]+ +(build|test) |total)'
echo "== load after: $(cut -d' ' -f1-3 /proc/loadavg)"
