#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: a plain build, then the
# whole suite under AddressSanitizer + UndefinedBehaviorSanitizer, then the
# concurrency suites under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

# TESSARO_DROP_TREES=1 (CI): remove each tree once its suite has passed, so the disk holds one
# tree at a time.
drop_tree() {
    if [ "${TESSARO_DROP_TREES:-0}" = 1 ]; then rm -rf "$1"; fi
}

echo "== build and test (release)"
bash scripts/build.sh build/release ""
ctest --test-dir build/release -j "$jobs" --output-on-failure
drop_tree build/release

echo "== build and test (address + undefined sanitizers)"
bash scripts/build.sh build/asan address
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan -j "$jobs" --output-on-failure -LE nosanitize
drop_tree build/asan

echo "== build and test concurrency suites (thread sanitizer)"
bash scripts/build.sh build/tsan thread
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build/tsan -j "$jobs" --output-on-failure -R Concurrency --no-tests=ignore
