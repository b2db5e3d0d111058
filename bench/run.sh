#!/usr/bin/env bash
# Runs every built bench and prints one table of the figures that have a goal: figure, value,
# goal, verdict. Exits non-zero when a goal is missed or a bench fails. Run it on a quiet
# machine: the figures are real-time measurements.
# Usage: bench/run.sh [build-dir]   (default build/release)
set -uo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/release}/bench
if [ ! -d "$dir" ]; then
    echo "no benches in $dir: build the bench_* targets first" >&2
    exit 2
fi
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0
for bench in "$dir"/bench_*; do
    [ -x "$bench" ] || continue
    name=$(basename "$bench")
    echo "running $name ..." >&2
    if ! "$bench" >"$logs/$name.log" 2>&1; then
        status=1
        grep -q '^goal |' "$logs/$name.log" || echo "goal | $name | failed | - | MISSED" >>"$logs/$name.log"
    fi
done
echo
printf '%-70s %-16s %-18s %s\n' figure value goal verdict
cat "$logs"/*.log | grep '^goal |' | awk -F' [|] ' '{ printf "%-70s %-16s %-18s %s\n", $2, $3, $4, $5 }'
echo
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
exit $status
