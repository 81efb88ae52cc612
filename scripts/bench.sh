#!/usr/bin/env bash
# Builds in Release, runs the main road at 100 ports x 100 routers and at
# 100 x 1,000 (interleaved, as often as the repetitions) and the benchmarks
# of bench/ that the figures need, then prints one line per figure, what was
# measured beside its goal. The figures are described, declared and computed
# in scripts/bench_figures.py, which prints them again from saved results:
#   scripts/bench_figures.py report build/release/bench-results
#   scripts/bench.sh                      # the figures
#   BENCH_FILTER=Decode scripts/bench.sh  # the benchmarks the expression matches,
#                                         # also those no figure prints
#   REPETITIONS=1 scripts/bench.sh        # one sample of each, quicker
#   KELVANE_BENCH_SCALE_TABLE=1 scripts/bench.sh   # the growth figures also at 4x
#                                         # their base size, with a table of the time per item
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
scripts/deps.sh
build=${BUILD_DIR:-build/release}
out="$build/bench-results"
mkdir -p "$out"
log="$build/bench-build.log"
rm -f "$out"/mainroad*.txt "$out"/disk-written.txt

repetitions=${REPETITIONS:-5}
road=(--ports 100 --routers 100 --bench)
large_road=(--ports 100 --routers 1000 --bench)

echo "main road: 100 ports x 100 routers and 100 x 1000, $repetitions runs each ..." >&2
BUILD_DIR="$build" scripts/run.sh "${road[@]}" >"$out/mainroad.1.txt"
prefix="$PWD/$build/prefix"
run_host() { "$prefix/bin/kelvane_host" --plugin-dir "$prefix/lib" --sample "$build/sample/libkelvane_sample.so" "$@"; }
for ((i = 1; i <= repetitions; i++)); do
  run_host "${large_road[@]}" >"$out/mainroad-1000.$i.txt"
  ((i == 1)) || run_host "${road[@]}" >"$out/mainroad.$i.txt"
done

echo "benchmarks ..." >&2
quietly cmake -S . -B "$build" -DKELVANE_BENCH=ON
quietly cmake --build "$build" --parallel "$jobs" --target kelvane_bench
python3 scripts/bench_figures.py run "$build/bin/kelvane_bench" "$out" --repetitions "$repetitions" \
  ${BENCH_FILTER:+--filter "$BENCH_FILTER"}
# What this shell and every process it waited for caused to be written to
# the storage layer (the kernel adds a reaped child's count to its parent's).
awk '$1 == "write_bytes:" { print $2 }' "/proc/$$/io" >"$out/disk-written.txt"
python3 scripts/bench_figures.py report "$out"
echo "raw results: $out/bench.txt, $out/*.json, $out/mainroad*.txt" >&2
