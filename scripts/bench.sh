#!/usr/bin/env bash
# Builds in Release, runs every benchmark of bench/ (Google Benchmark, JSON
# out) and the main road at 100 ports x 100 routers, and prints one line per
# figure: the measured ratio against its baseline from the same run, and the
# goal beside it. Ratios use CPU time, which a busy machine disturbs less
# than wall time; the main road only reports wall time. On a shared machine
# one sample is at the mercy of its neighbours: each figure's benchmark and
# baseline run in a process of their own, REPETITIONS times each, their runs
# shuffled among each other (a busy spell then weighs on both alike), and
# the main road as often; each figure is taken from the medians.
#   scripts/bench.sh                      # everything
#   BENCH_FILTER=Decode scripts/bench.sh  # a subset of the benchmarks
#   REPETITIONS=1 scripts/bench.sh        # one sample of each, quicker
#   KELVANE_BENCH_SCALE_TABLE=1 scripts/bench.sh   # the MPLS figures also at 4x
#                                         # and 16x, with a table of the time per item
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
scripts/deps.sh
build=${BUILD_DIR:-build/release}
out="$build/bench-results"
mkdir -p "$out"
log="$build/bench-build.log"
rm -f "$out"/mainroad*.txt

repetitions=${REPETITIONS:-5}
road=(--ports 100 --routers 100 --bench)

echo "main road: 100 ports x 100 routers, $repetitions runs ..." >&2
BUILD_DIR="$build" scripts/run.sh "${road[@]}" >"$out/mainroad.txt"
prefix="$PWD/$build/prefix"
for ((i = 2; i <= repetitions; i++)); do
  "$prefix/bin/kelvane_host" --plugin-dir "$prefix/lib" --sample "$build/sample/libkelvane_sample.so" "${road[@]}" \
    >"$out/mainroad.$i.txt"
done

echo "benchmarks ..." >&2
quietly cmake -S . -B "$build" -DKELVANE_BENCH=ON
quietly cmake --build "$build" --parallel "$jobs" --target kelvane_bench
rm -f "$out"/bench*.json

python3 - "$build/bin/kelvane_bench" "$out" "$repetitions" "${BENCH_FILTER:-.}" "$out"/mainroad*.txt <<'PY'
import json, os, re, statistics, subprocess, sys

binary, out, repetitions, only = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
road_files = sys.argv[5:]

# The figures: (kind, line, benchmark, baseline, goal). A kind "ratio" line
# asks benchmark <= goal x baseline; "rate" asks both >= goal[0] items/s and
# <= goal[1] x baseline; "road" lines come from the main road.
SCALED_SIZES = [100000, 400000, 1600000]
FIGURES = [
    ("ratio", "decode of a 10,000-record BGP statistics notification", "BM_DecodeBgpStatsNotification",
     "BM_CopyBgpRecordsBaseline", 3),
    ("rate", "dispatch of a 10,000-entry state notification", "BM_DispatchStateNotification",
     "BM_DecodeStateNotification", (5e6, 2)),
    ("rate", "dispatch of a 10,000-record statistics notification", "BM_DispatchStatsNotification",
     "BM_DecodeStatsNotification", (5e6, 2)),
    ("ratio", "build and save a 100 x 100 grid topology", "BM_BuildAndSave/grid_100x100",
     "BM_WriteSameBytes/grid_100x100", 5),
    ("road",),
    ("ratio", "union of 100,000 random ranges", "BM_ValueRangeUnion100KRandomRanges",
     "BM_SortAndMergeRanges100KBaseline", 3),
    ("ratio", "static bind then unbind of 100,000 interfaces, one by one", "BM_StaticBindAndUnbind/100000",
     "BM_CreateStaticInterfaces/100000", 2),
    ("ratio", "100,000-record label notification into the interface map", "BM_LabelNotificationIntoMap/100000",
     "BM_DecodeLabelNotification/100000", 2),
    ("ratio", "bindings summary over 100,000 map entries", "BM_BindingsSummary/100000",
     "BM_WalkSummaryEntries/100000", 3),
    ("ratio", "update bindings of 100,000 interfaces on 10,000 ports", "BM_UpdateMplsBindings/100000",
     "BM_SendUpdateRequests/100000", 2),
    ("ratio", "default encapsulation picker over 100,000 endpoint pairs", "BM_EncapPicker/100000",
     "BM_WalkPairsWithoutPicking/100000", 3),
]

# Each figure's pair runs in a process of its own (at each size, with the
# scaled sizes), so that no figure runs on the heap another left behind;
# the benchmarks of no figure run together after them.
listed = subprocess.run([binary, "--benchmark_list_tests"], capture_output=True, text=True, check=True).stdout.split()
wanted = [name for name in listed if re.search(only, name)]
scale = bool(os.environ.get("KELVANE_BENCH_SCALE_TABLE"))
groups = []
for figure in FIGURES:
    if figure[0] == "road":
        continue
    for size in SCALED_SIZES if scale and "/100000" in figure[2] else [100000]:
        pair = [n.replace("/100000", f"/{size}") for n in figure[2:4]]
        groups.append([n for n in pair if n in wanted])
grouped = {n for group in groups for n in group}
groups.append([n for n in wanted if n not in grouped])
samples = {}
with open(os.path.join(out, "bench.txt"), "w") as console:
    for i, group in enumerate(g for g in groups if g):
        result = os.path.join(out, f"bench.{i}.json")
        names = "|".join(re.escape(n) for n in group)
        run = subprocess.run([binary, f"--benchmark_filter=^({names})$", f"--benchmark_out={result}",
                              "--benchmark_out_format=json", f"--benchmark_repetitions={repetitions}",
                              "--benchmark_enable_random_interleaving=true"],
                             stdout=console, stderr=subprocess.STDOUT)
        if run.returncode != 0:
            sys.exit(f"bench.sh: the benchmarks {group} failed; see {console.name}")
        for b in json.load(open(result))["benchmarks"]:
            if b.get("run_type", "iteration") == "iteration":
                samples.setdefault(b["run_name"] if "run_name" in b else b["name"], []).append(b)

# Each benchmark's repetitions, medians taken field by field.
runs = {name: {key: statistics.median(r[key] for r in rs) for key in ("cpu_time", "items_per_second") if key in rs[0]}
        for name, rs in samples.items()}

def cpu(name):
    return runs[name]["cpu_time"] if name in runs else None

def line(figure, measured, goal, ok):
    mark = "ok  " if ok else ("MISS" if ok is not None else "n/a ")
    print(f"{mark} {figure:<58} {measured:<40} goal {goal}")

def ratio_line(figure, name, baseline, limit):
    a, b = cpu(name), cpu(baseline)
    if a is None or b is None:
        line(figure, "not run", f"<= {limit}x", None)
        return
    r = a / b
    line(figure, f"{r:.2f}x ({a:.3g} vs {b:.3g} ms)", f"<= {limit}x", r <= limit)

def rate_line(figure, name, baseline, rate, limit):
    a, b = cpu(name), cpu(baseline)
    if a is None or b is None:
        line(figure, "not run", f">= {rate / 1e6:g} M/s and <= {limit}x decode", None)
        return
    per_s = runs[name]["items_per_second"]
    r = a / b
    line(figure, f"{per_s / 1e6:.2f} M/s, {r:.2f}x decode", f">= {rate / 1e6:g} M/s and <= {limit}x decode",
         per_s >= rate and r <= limit)

def road(path):
    """The steps' wall times and the peak growth per router of one run."""
    text = open(path).read()
    routers = int(re.search(r"Per router \((\d+) routers", text).group(1)) if "Per router (" in text else 0
    steps, per_router = {}, {}
    for m in re.finditer(r"^  [ !] (\S.{25}) *([\d.]+) +([\d.]+)  ", text, re.M):
        steps[m.group(1).strip()] = float(m.group(2))
    for m in re.finditer(r"^  (\S.{25}) *([\d.]+) +([\d.]+) +(\d+)$", text, re.M):
        per_router[m.group(1).strip()] = (float(m.group(3)), float(m.group(4)))
    if "build project" not in steps or not per_router:
        return None
    start = per_router["build project"][0] * 1048576 - per_router["build project"][1] * routers
    peak = max(p for p, _ in per_router.values()) * 1048576
    return steps, (peak - start) / routers / 1024

def road_lines():
    roads = [r for r in map(road, road_files) if r]
    if roads:
        median = lambda values: statistics.median(list(values))
        build = median(steps["build project"] for steps, _ in roads)
        stats = median(steps.get("statistics", float("nan")) for steps, _ in roads)
        slowest_ratio = median(max(t for name, t in steps.items() if name != "build project") / steps["build project"]
                               for steps, _ in roads)
        stats_ratio = median(steps.get("statistics", float("nan")) / steps["build project"] for steps, _ in roads)
        growth = median(g for _, g in roads)
        line("main road 100 x 100: slowest step against build project",
             f"{slowest_ratio:.2f}x (build project {build:.0f} ms)", "<= 1x", slowest_ratio <= 1)
        line("main road 100 x 100: statistics against build project", f"{stats_ratio:.2f}x ({stats:.0f} ms)",
             "<= 1x", stats_ratio <= 1)
        line("main road 100 x 100: peak growth per router", f"{growth:.1f} KiB", "<= 4 KiB", growth <= 4)
    else:
        line("main road 100 x 100", "no step table in the output", "", None)


print("figure                                                      measured                                 goal")
for figure in FIGURES:
    if figure[0] == "road":
        road_lines()
    elif figure[0] == "rate":
        rate_line(figure[1], figure[2], figure[3], *figure[4])
    else:
        ratio_line(*figure[1:])

# With the scaled sizes run: each MPLS figure and its floor in ns per item at
# 1x, 4x and 16x, and its worst per-item time against its best.
scaled = [name.split("/")[0] for figure in FIGURES if figure[0] != "road" and "/100000" in figure[2]
          for name in figure[2:4]]
sizes = SCALED_SIZES
if any(f"{name}/{sizes[-1]}" in runs for name in scaled):
    print()
    print(f"{'ns per item':<34}" + "".join(f"{size:>12,}" for size in sizes) + "   worst vs best")
    for name in scaled:
        per_item = [cpu(f"{name}/{size}") * 1e6 / size if cpu(f"{name}/{size}") else None for size in sizes]
        known = [t for t in per_item if t]
        cells = "".join(f"{t:>12.1f}" if t else f"{'-':>12}" for t in per_item)
        spread = f"{max(known) / min(known):.2f}x" if known else "-"
        print(f"{name:<34}{cells}   {spread}")
PY
echo "raw results: $out/bench.txt, $out/bench.*.json, $out/mainroad*.txt" >&2
