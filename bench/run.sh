#!/usr/bin/env bash
# Runs every built bench and prints one table of the figures that have a goal: figure, value,
# goal, verdict. Every bench gives each figure it measures a goal; one that prints no goal line
# misses. Exits non-zero when a goal is missed, a bench fails or a listed bench is not built.
# Run it on a quiet machine: the figures are real-time measurements. TESSARO_BENCH_GOAL_SCALE=0
# makes every goal impossible (bench/Goals.h), which checks that each bench fails then.
# Usage: bench/run.sh [build-dir]   (default build/release)
set -uo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/release}/bench
if [ ! -d "$dir" ]; then
    echo "no benches in $dir: build the bench_* targets first" >&2
    exit 2
fi
# Benches whose goals the table must show even when they are not built (a missing one misses
# its goals); every other built bench runs as well.
listed="bench_engine bench_hammercore bench_module bench_plugin_host bench_bridgehost bench_wakeups bench_presets_apply bench_preset_db"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0
# Whether a log holds a goal line (Google Benchmark may colour the line before it).
has_goal() { sed 's/\x1b\[[0-9;]*m//g' "$1" | grep -q '^goal |'; }
names=$(for name in $listed; do echo "$name"; done; for bench in "$dir"/bench_*; do [ -x "$bench" ] && basename "$bench"; done)
for name in $(echo "$names" | awk '!seen[$0]++'); do
    bench="$dir/$name"
    if [ ! -x "$bench" ]; then
        status=1
        echo "goal | $name | not built | - | MISSED" >"$logs/$name.log"
        continue
    fi
    echo "running $name ..." >&2
    if ! "$bench" >"$logs/$name.log" 2>&1; then
        status=1
        has_goal "$logs/$name.log" || echo "goal | $name | failed | - | MISSED" >>"$logs/$name.log"
    elif ! has_goal "$logs/$name.log"; then
        status=1
        echo "goal | $name | no goal line | - | MISSED" >>"$logs/$name.log"
    fi
done
echo
printf '%-70s %-16s %-18s %s\n' figure value goal verdict
cat "$logs"/*.log | sed 's/\x1b\[[0-9;]*m//g' | grep '^goal |' | awk -F' [|] ' '{ printf "%-70s %-16s %-18s %s\n", $2, $3, $4, $5 }'
echo
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
exit $status
