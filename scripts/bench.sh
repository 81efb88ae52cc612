#!/usr/bin/env bash
# Builds in Release, runs every benchmark of bench/ (Google Benchmark, JSON
# out) and the main road at 100 ports x 100 routers and at 100 x 1,000, and
# prints one line per figure: what was measured and its goal beside it.
#  - A ratio figure asks its benchmark's CPU time to stay within a multiple
#    of its baseline's from the same run (a rate figure also asks for a rate).
#  - A growth figure runs its benchmark and its floor at a base size and 16
#    times that (the MPLS paths at 100,000 and 1,600,000 items, the decode and
#    dispatch of statistics at 10,000 and 160,000 records, the grid topology
#    at 625 and 10,000 routers), each size in a process of its own, and asks
#    the time per item at the larger size to stay within GROWTH_LIMIT times
#    its time at the base size (a quadratic path reads 16x or more) and
#    within BUDGET_NS; the floor's time per item is printed as information.
#  - The main road: no step of 100 x 100 slower than "build project", the
#    peak growth per router, and each step's time per router at 100 x 1,000
#    against 100 x 100. Each 100 x 1,000 run takes about five seconds, so it
#    runs as often as 100 x 100, the two interleaved.
# CPU time is used where there is one, as a busy machine disturbs it less
# than wall time; the main road only reports wall time. On a shared machine
# one sample is at the mercy of its neighbours: each figure's benchmarks run
# in a process of their own, REPETITIONS times, their runs shuffled among
# each other (a busy spell then weighs on both alike); each figure is taken
# from the medians.
#   scripts/bench.sh                      # everything
#   BENCH_FILTER=Decode scripts/bench.sh  # a subset of the benchmarks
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
rm -f "$out"/mainroad*.txt

repetitions=${REPETITIONS:-5}
road=(--ports 100 --routers 100 --bench)
large_road=(--ports 100 --routers 1000 --bench)

echo "main road: 100 ports x 100 routers and 100 x 1000, $repetitions runs each ..." >&2
BUILD_DIR="$build" scripts/run.sh "${road[@]}" >"$out/mainroad.txt"
prefix="$PWD/$build/prefix"
run_host() { "$prefix/bin/kelvane_host" --plugin-dir "$prefix/lib" --sample "$build/sample/libkelvane_sample.so" "$@"; }
for ((i = 1; i <= repetitions; i++)); do
  run_host "${large_road[@]}" >"$out/mainroad-1000.$i.txt"
  ((i == 1)) || run_host "${road[@]}" >"$out/mainroad.$i.txt"
done

echo "benchmarks ..." >&2
quietly cmake -S . -B "$build" -DKELVANE_BENCH=ON -DKELVANE_LINK_JOBS="$jobs"
quietly cmake --build "$build" --parallel "$jobs" --target kelvane_bench
rm -f "$out"/bench*.json

python3 - "$build/bin/kelvane_bench" "$out" "$repetitions" "${BENCH_FILTER:-.}" "$out"/mainroad*.txt <<'PY'
import json, os, re, statistics, subprocess, sys

binary, out, repetitions, only = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
road_files = sys.argv[5:]
median = lambda values: statistics.median(list(values))

# A growth figure runs at its base size and 16 times that (bench::GrowthSizes);
# KELVANE_BENCH_SCALE_TABLE adds 4 times, for the table of the time per item.
SCALES = [1, 4, 16] if os.environ.get("KELVANE_BENCH_SCALE_TABLE") else [1, 16]
GROWTH_LIMIT = 5  # time per item at 16 times the base size against the base size
BUDGET_NS = 3000  # time per item at 16 times the base size
ROAD_GROWTH_LIMIT = 2.5  # a step's time per router at 100 x 1000 against 100 x 100
MPLS = 100000  # the MPLS figures' base size

# The figures, each declared here only: (kind, line, benchmark, baseline, goal).
#   "ratio":  benchmark <= goal x baseline
#   "rate":   >= goal[0] items/s and benchmark <= goal[1] x baseline
#   "growth": benchmark and floor (without their "/size") and the base size;
#             the goal is GROWTH_LIMIT and BUDGET_NS, the floor is information
#   "road":   the lines of the main road
FIGURES = [
    ("growth", "decode of a BGP statistics notification", "BM_DecodeBgpStatsNotification",
     "BM_CopyBgpRecordsBaseline", 10000),
    ("rate", "dispatch of a 10,000-entry state notification", "BM_DispatchStateNotification",
     "BM_DecodeStateNotification", (5e6, 2)),
    ("growth", "dispatch of a statistics notification", "BM_DispatchStatsNotification",
     "BM_DecodeStatsNotification", 10000),
    ("growth", "build and save a grid topology", "BM_BuildAndSaveGrid", "BM_WriteSameBytesGrid", 625),
    ("road",),
    ("ratio", "union of 100,000 random ranges", "BM_ValueRangeUnion100KRandomRanges",
     "BM_SortAndMergeRanges100KBaseline", 3),
    ("growth", "static bind then unbind, one by one", "BM_StaticBindAndUnbind", "BM_CreateStaticInterfaces", MPLS),
    ("growth", "static bind then unbind, every interface on one router", "BM_StaticBindAndUnbindOneRouter",
     "BM_CreateStaticInterfaces", MPLS),
    ("growth", "label notification into the interface map", "BM_LabelNotificationIntoMap",
     "BM_DecodeLabelNotification", MPLS),
    ("growth", "bindings summary over the map entries", "BM_BindingsSummary", "BM_WalkSummaryEntries", MPLS),
    ("growth", "update bindings, 10 interfaces a port", "BM_UpdateMplsBindings", "BM_SendUpdateRequests", MPLS),
    ("growth", "default encapsulation picker over endpoint pairs", "BM_EncapPicker", "BM_WalkPairsWithoutPicking", MPLS),
    ("growth", "encapsulation picker, every interface on one router", "BM_EncapPickerOneRouter",
     "BM_WalkPairsWithoutPicking", MPLS),
    ("growth", "first static bind pass", "BM_StaticBindFirstPass", "BM_CreateStaticInterfaces", MPLS),
]


def processes(figure):
    """The groups of benchmarks a figure runs, each group in a process of its own."""
    if figure[0] == "growth":
        return [[f"{name}/{scale * figure[4]}" for name in figure[2:4]] for scale in SCALES]
    return [list(figure[2:4])]


def measure(group, index, console):
    """Each benchmark of the group, from one process: medians of its repetitions."""
    result = os.path.join(out, f"bench.{index}.json")
    names = "|".join(re.escape(n) for n in group)
    run = subprocess.run([binary, f"--benchmark_filter=^({names})$", f"--benchmark_out={result}",
                          "--benchmark_out_format=json", f"--benchmark_repetitions={repetitions}",
                          "--benchmark_enable_random_interleaving=true"],
                         stdout=console, stderr=subprocess.STDOUT)
    if run.returncode != 0:
        sys.exit(f"bench.sh: the benchmarks {group} failed; see {console.name}")
    samples = {}
    for b in json.load(open(result))["benchmarks"]:
        if b.get("run_type", "iteration") == "iteration":
            samples.setdefault(b.get("run_name", b["name"]), []).append(b)
    unit_ns = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    return {name: {"cpu_ms": median(r["cpu_time"] * unit_ns[r.get("time_unit", "ns")] / 1e6 for r in rs),
                   "items_per_second": median(r.get("items_per_second", 0) for r in rs)}
            for name, rs in samples.items()}


# Each figure's groups in processes of their own, so that no figure runs on
# the heap another left behind. A figure whose benchmark the binary lacks
# reads "not run", and its baseline does not run for it. The benchmarks of no
# figure run together after them.
listed = subprocess.run([binary, "--benchmark_list_tests"], capture_output=True, text=True, check=True).stdout.split()
wanted = [name for name in listed if re.search(only, name)]
results = {}  # per figure: benchmark name -> medians
placed = set()
with open(os.path.join(out, "bench.txt"), "w") as console:
    index = 0  # of the process, for its JSON file
    for figure in FIGURES:
        if figure[0] == "road":
            continue
        measured = results.setdefault(figure[1], {})
        for group in processes(figure):
            ran = [n for n in group if n in wanted]
            placed.update(ran)
            if group[0] in ran:
                measured.update(measure(ran, index, console))
                index += 1
    rest = [n for n in wanted if n not in placed]
    if rest:
        measure(rest, index, console)


def line(figure, measured, goal, ok):
    mark = "ok  " if ok else ("MISS" if ok is not None else "n/a ")
    print(f"{mark} {figure:<58} {measured:<46} goal {goal}")


def ratio_line(figure, name, baseline, limit):
    runs = results[figure]
    if name not in runs or baseline not in runs:
        line(figure, "not run", f"<= {limit}x", None)
        return
    a, b = runs[name]["cpu_ms"], runs[baseline]["cpu_ms"]
    line(figure, f"{a / b:.2f}x ({a:.3g} vs {b:.3g} ms)", f"<= {limit}x", a / b <= limit)


def rate_line(figure, name, baseline, rate, limit):
    goal = f">= {rate / 1e6:g} M/s and <= {limit}x decode"
    runs = results[figure]
    if name not in runs or baseline not in runs:
        line(figure, "not run", goal, None)
        return
    per_s = runs[name]["items_per_second"]
    r = runs[name]["cpu_ms"] / runs[baseline]["cpu_ms"]
    line(figure, f"{per_s / 1e6:.2f} M/s, {r:.2f}x decode", goal, per_s >= rate and r <= limit)


def ns_per_item(runs, name, size):
    """CPU time per item, from the items the benchmark counted (else the size)."""
    run = runs.get(f"{name}/{size}")
    if not run:
        return None
    if run["items_per_second"]:
        return 1e9 / run["items_per_second"]
    return run["cpu_ms"] * 1e6 / size


def growth_line(figure, name, floor, base):
    runs = results[figure]
    goal = f"<= {GROWTH_LIMIT}x per item from {base:,} to {16 * base:,}, <= {BUDGET_NS / 1000:g} us per item"
    small, large = ns_per_item(runs, name, base), ns_per_item(runs, name, 16 * base)
    if small is None or large is None:
        line(figure, "not run", goal, None)
        return
    at_floor = ns_per_item(runs, floor, 16 * base)
    floor_text = f"; floor {at_floor:.0f} ns" if at_floor else ""
    growth = large / small
    line(figure, f"{small:.0f} -> {large:.0f} ns per item, {growth:.2f}x{floor_text}", goal,
         growth <= GROWTH_LIMIT and large <= BUDGET_NS)


def road(path):
    """One run of the host: its routers, its steps' wall times (ms) and peak growth (KiB per router)."""
    text = open(path).read()
    found = re.search(r"Per router \((\d+) routers", text)
    steps, per_router = {}, {}
    for m in re.finditer(r"^  [ !] (\S.{25}) *([\d.]+) +([\d.]+)  ", text, re.M):
        steps[m.group(1).strip()] = float(m.group(2))
    for m in re.finditer(r"^  (\S.{25}) *([\d.]+) +([\d.]+) +(\d+)$", text, re.M):
        per_router[m.group(1).strip()] = (float(m.group(3)), float(m.group(4)))
    if not found or "build project" not in steps or "build project" not in per_router:
        return None
    routers = int(found.group(1))
    start = per_router["build project"][0] * 1048576 - per_router["build project"][1] * routers
    peak = max(p for p, _ in per_router.values()) * 1048576
    return {"routers": routers, "steps": steps, "growth": (peak - start) / routers / 1024}


def road_runs(pattern):
    return [r for r in (road(p) for p in road_files if re.fullmatch(pattern, os.path.basename(p))) if r]


def road_lines():
    roads = road_runs(r"mainroad(\.\d+)?\.txt")
    if not roads:
        line("main road 100 x 100", "no step table in the output", "", None)
        return
    build = median(r["steps"]["build project"] for r in roads)
    stats = median(r["steps"].get("statistics", float("nan")) for r in roads)
    slowest = median(max(t for name, t in r["steps"].items() if name != "build project") / r["steps"]["build project"]
                     for r in roads)
    stats_ratio = median(r["steps"].get("statistics", float("nan")) / r["steps"]["build project"] for r in roads)
    growth = median(r["growth"] for r in roads)
    line("main road 100 x 100: slowest step against build project", f"{slowest:.2f}x (build project {build:.0f} ms)",
         "<= 1x", slowest <= 1)
    line("main road 100 x 100: statistics against build project", f"{stats_ratio:.2f}x ({stats:.0f} ms)", "<= 1x",
         stats_ratio <= 1)
    line("main road 100 x 100: peak growth per router", f"{growth:.1f} KiB", "<= 4 KiB", growth <= 4)

    large = road_runs(r"mainroad-1000\.\d+\.txt")
    if not large:
        line("main road 100 x 1000", "no step table in the output", "", None)
        return
    goal = f"<= {ROAD_GROWTH_LIMIT}x 100 x 100"
    for step in roads[0]["steps"]:
        # Times per router in microseconds; the table's times are whole tenths of a ms.
        at = lambda runs: median(r["steps"].get(step, float("nan")) * 1000 / r["routers"] for r in runs)
        small, big = at(roads), at(large)
        figure = f"main road 100 x 1000: {step}"
        if big != big:
            line(figure, "not in the 100 x 1000 runs", goal, None)
        elif not small > 0:
            line(figure, f"under 0.1 ms at 100 x 100 ({big * large[0]['routers'] / 1000:.1f} ms)", goal, None)
        else:
            line(figure, f"{big / small:.2f}x ({big:.3g} vs {small:.3g} us per router)", goal,
                 big / small <= ROAD_GROWTH_LIMIT)


print(f"{'figure':<63} {'measured':<46} goal")
for figure in FIGURES:
    if figure[0] == "road":
        road_lines()
    elif figure[0] == "rate":
        rate_line(figure[1], figure[2], figure[3], *figure[4])
    elif figure[0] == "growth":
        growth_line(*figure[1:])
    else:
        ratio_line(*figure[1:])

# With the sizes between run: each growth figure's benchmark and floor in ns
# per item at each scale of its base size, and its worst per-item time
# against its best.
if len(SCALES) > 2:
    rows = {}
    for figure in FIGURES:
        if figure[0] == "growth":
            for name in figure[2:4]:
                rows.setdefault(name, (results[figure[1]], figure[4]))
    print()
    print(f"{'ns per item':<34}{'base size':>12}" + "".join(f"{f'{scale}x':>12}" for scale in SCALES)
          + "   worst vs best")
    for name, (runs, base) in rows.items():
        per_item = [ns_per_item(runs, name, scale * base) for scale in SCALES]
        known = [t for t in per_item if t]
        cells = "".join(f"{t:>12.1f}" if t else f"{'-':>12}" for t in per_item)
        spread = f"{max(known) / min(known):.2f}x" if known else "-"
        print(f"{name:<34}{base:>12,}{cells}   {spread}")
PY
echo "raw results: $out/bench.txt, $out/bench.*.json, $out/mainroad*.txt" >&2
