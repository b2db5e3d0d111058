#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: a plain build, then the
# whole suite under AddressSanitizer + UndefinedBehaviorSanitizer, then the
# concurrency suites under ThreadSanitizer (that tree builds only the programs they need).
# Each stage's build and test time goes to the log ("== time" lines, summed up at the end).
# TESSARO_STAGES picks stages (default "release asan tsan").
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# TESSARO_JOBS (as for the builds) sets how many tests run at once.
jobs=${TESSARO_JOBS:-$(nproc)}
stages=${TESSARO_STAGES:-release asan tsan}

# TESSARO_DROP_TREES=1 (CI): remove each tree once its suite has passed, so the disk holds one
# tree at a time.
drop_tree() {
    if [ "${TESSARO_DROP_TREES:-0}" = 1 ]; then rm -rf "$1"; fi
}

# LeakSanitizer's stop-the-world tracer can crash at a process's exit after every test in the
# process passed ("Tracer caught signal 11", then "LeakSanitizer has encountered a fatal error").
# The cause is the runtime's __tls_get_addr hook: for a thread-local block of a module loaded with
# dlopen (the plug-in bundles the host tests load) it guesses a glibc block header from the 16 bytes
# before the block, and where that guess meets other data it records a bogus range that the tracer
# then scans. Whether it happens depends on the memory layout (paths, environment size), so the
# hook is off (intercept_tls_get_addr=0); the tracer then does not scan those modules' thread-local
# blocks, which can only add leak reports, never hide one. Should the crash still come, and every
# failure of a run is that crash, the failed tests run once more; any other failure fails the stage.
# ctest_sanitized <tree> <ctest arguments...>
ctest_sanitized() {
    local tree=$1
    shift
    if ctest --test-dir "$tree" "$@"; then
        return 0
    fi
    local logs=$tree/Testing/Temporary failed crashed
    failed=$(cut -d: -f2- "$logs/LastTestsFailed.log" 2>/dev/null | sort)
    crashed=$(awk '
        / Test: / && !name { sub(/^[0-9]+\/[0-9]+ Test: /, ""); name = $0; tracer = fatal = passed = failed = 0; next }
        /^Tracer caught signal/ { tracer = 1 }
        /LeakSanitizer has encountered a fatal error/ { fatal = 1 }
        /^\[  PASSED  \]/ { passed = 1 }
        /^\[  FAILED  \]/ { failed = 1 }
        /^Test (Passed|Failed)\.$/ {
            if ($0 == "Test Failed." && tracer && fatal && passed && !failed) print name
            name = ""
        }' "$logs/LastTest.log" | sort)
    if [ -z "$failed" ] || [ "$failed" != "$crashed" ]; then
        return 1
    fi
    echo "== the leak checker's tracer crashed after these tests passed; they run once more:"
    echo "$failed" | sed 's/^/   /'
    ctest --test-dir "$tree" "$@" --rerun-failed
}

times=()
# timed <stage> <step> <command...>: runs the command and notes how long it took.
timed() {
    local stage=$1 step=$2 start end
    shift 2
    start=$(date +%s)
    "$@"
    end=$(date +%s)
    times+=("$stage $step $((end - start))")
    echo "== time: $stage $step $((end - start)) s"
}

for stage in $stages; do
    case $stage in
    release)
        echo "== build and test (release)"
        timed release build bash scripts/build.sh build/release ""
        timed release test ctest --test-dir build/release -j "$jobs" --output-on-failure
        drop_tree build/release
        ;;
    asan)
        echo "== build and test (address + undefined sanitizers)"
        timed asan build bash scripts/build.sh build/asan address
        ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
            timed asan test ctest_sanitized build/asan -j "$jobs" --output-on-failure -LE nosanitize
        drop_tree build/asan
        ;;
    tsan)
        echo "== build and test concurrency suites (thread sanitizer)"
        timed tsan build bash scripts/build.sh build/tsan thread tessaro_concurrency_tests
        timed tsan test env TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
            ctest --test-dir build/tsan -j "$jobs" --output-on-failure -R Concurrency --no-tests=ignore
        drop_tree build/tsan
        ;;
    *)
        echo "unknown stage: $stage" >&2
        exit 2
        ;;
    esac
done

echo "== times (seconds)"
total=0
for line in "${times[@]}"; do
    read -r stage step seconds <<<"$line"
    printf '%-8s %-6s %6d\n' "$stage" "$step" "$seconds"
    total=$((total + seconds))
done
printf '%-15s %6d\n' total "$total"
