#!/usr/bin/env python3
"""The figures of scripts/bench.sh, described here once: runs the benchmarks
they need, and prints one line per figure, what was measured beside its goal.

  bench_figures.py run BINARY OUT [--repetitions N] [--filter RE]
      Runs each figure's benchmarks (kelvane_bench) in processes of their own
      and keeps Google Benchmark's JSON in OUT. With --filter only the
      benchmarks RE matches run, and among them also those no figure prints.
  bench_figures.py report OUT
      Prints the figures from the JSON in OUT, the main road's runs
      (OUT/mainroad*.txt, the output of kelvane_host --bench) and what the
      whole run of bench.sh wrote to disk (OUT/disk-written.txt, bytes), so
      it can be run again on saved results.

The figures, each a row of FIGURES below (a new figure is a benchmark, and
its floor, in bench/ and one row there):

- A growth figure (Growth) runs its benchmark and its floor at a base size
  and at 16 times that, each size in a process of its own. The time per item
  at the larger size stays within GROWTH_LIMIT (5) times that at the base
  size (a path that grows with the square of its size reads 16x or more) and
  within its budget: BUDGET_NS (3 us) in CPU time for the notification
  decode and dispatch (10,000 and 160,000 entries) and the MPLS paths
  (100,000 and 1,600,000 items); 100 us per router in wall time for building
  and saving a grid topology (25 x 25 and 100 x 100 routers: its user waits
  for the file); 500 us per round in CPU time for the rounds of a port
  group whose ports are deleted and made again through the sample's
  simulated daemons (1,000 and 16,000 rounds; the resident memory they
  leave per round is in the benchmark's output). The floor's time per item
  is printed beside it as information. With KELVANE_BENCH_SCALE_TABLE=1 in
  the environment the growth figures also run at 4 times their base size,
  and a table of their time per item follows the lines.
- A ratio figure (Ratio) holds its benchmark's CPU time within `limit` times
  its baseline's, run in the same process: the union of 100,000 random ranges
  against sorting and merging them in one pass, at most 3 times.
- The main road (Road), from the "bench-step" lines kelvane_host --bench
  writes after its tables, one per step and one for the clean-up
  (tab-separated: the step, "ok" or "failed", wall ms, resident KiB at its
  start, peak resident KiB, routers): at 100 ports x 100 routers no step
  above ROAD_BUDGET_US (25 us) per router and the peak memory growth per
  router within 4 KiB; at 100 x 1,000 each step's time per router within
  ROAD_GROWTH_LIMIT (2.5) times that at 100 x 100.
- What the whole run of bench.sh wrote to disk, within DISK_LIMIT (2 GB).

The values are the medians Google Benchmark reports over the repetitions
(five by default; the runs themselves when there is one), in CPU time unless
a figure asks for wall time: a busy machine disturbs CPU time less. The runs
of a process's benchmarks are shuffled among each other, so that a busy spell
of the machine weighs on a benchmark and its floor alike; the main roads run
as often, interleaved. A benchmark the binary lacks reads "not run".
"""
import argparse
import glob
import json
import os
import re
import statistics
import subprocess
import sys
from typing import NamedTuple, Optional

GROWTH_LIMIT = 5  # time per item at the larger size against the base size
BUDGET_NS = 3000  # time per item at the larger size
ROAD_BUDGET_US = 25  # a step's time per router at 100 x 100
ROAD_GROWTH_LIMIT = 2.5  # a step's time per router at 100 x 1000 against 100 x 100
ROAD_ROUTERS, LARGE_ROAD_ROUTERS = 10000, 100000
DISK_LIMIT = 2e9  # bytes a whole run of bench.sh writes


class Growth(NamedTuple):
    """The time per item of a benchmark at a base size and 16 times that (a
    path that grows with the square of its size reads 16x or more), within
    GROWTH_LIMIT and within budget_ns at the larger size. The floor's time
    per item is printed beside it as information."""
    line: str
    benchmark: str
    floor: Optional[str]
    sizes: tuple  # (argument, items) at the base size, [4 times,] 16 times
    budget_ns: float = BUDGET_NS
    clock: str = "cpu"  # "cpu" or "real" (wall) time


class Ratio(NamedTuple):
    """The benchmark's CPU time within `limit` times its baseline's."""
    line: str
    benchmark: str
    baseline: str
    limit: float


class Road(NamedTuple):
    """The lines of the main road."""


def scaled(base):
    """The growth sizes of bench::GrowthSizes, whose argument is the number
    of items: base, 4 times, 16 times (the middle one runs with
    KELVANE_BENCH_SCALE_TABLE only)."""
    return tuple((n * base, n * base) for n in (1, 4, 16))


MPLS = 100000  # the MPLS figures' base size

# The figures, each declared here only.
FIGURES = [
    Growth("decode of a BGP statistics notification", "BM_DecodeBgpStatsNotification",
           "BM_CopyBgpRecordsBaseline", scaled(10000)),
    Growth("dispatch of a state notification", "BM_DispatchStateNotification", "BM_DecodeStateNotification",
           scaled(10000)),
    Growth("dispatch of a statistics notification", "BM_DispatchStatsNotification", "BM_DecodeStatsNotification",
           scaled(10000)),
    # Wall time: the file is what its user waits for. A grid of 25 x 25 and
    # of 100 x 100 routers; items are routers.
    Growth("build and save a grid topology, wall time", "BM_BuildAndSaveGrid", None,
           ((25, 625), (50, 2500), (100, 10000)), budget_ns=100000, clock="real"),
    Road(),
    Ratio("union of 100,000 random ranges", "BM_ValueRangeUnion100KRandomRanges",
          "BM_SortAndMergeRanges100KBaseline", 3),
    Growth("static bind then unbind, one by one", "BM_StaticBindAndUnbind", "BM_CreateStaticInterfaces",
           scaled(MPLS)),
    Growth("static bind then unbind, every interface on one router", "BM_StaticBindAndUnbindOneRouter",
           "BM_CreateStaticInterfaces", scaled(MPLS)),
    Growth("static bind with rebuild, IPv6-only router", "BM_StaticRebuildBindOneRouterIpv6Only",
           "BM_CreateStaticInterfaces", scaled(MPLS)),
    Growth("label notification into the interface map", "BM_LabelNotificationIntoMap",
           "BM_DecodeLabelNotification", scaled(MPLS)),
    Growth("bindings summary over the map entries", "BM_BindingsSummary", "BM_WalkSummaryEntries", scaled(MPLS)),
    Growth("update bindings, 10 interfaces a port", "BM_UpdateMplsBindings", "BM_SendUpdateRequests",
           scaled(MPLS)),
    Growth("default encapsulation picker over endpoint pairs", "BM_EncapPicker", "BM_WalkPairsWithoutPicking",
           scaled(MPLS)),
    Growth("encapsulation picker, every interface on one router", "BM_EncapPickerOneRouter",
           "BM_WalkPairsWithoutPicking", scaled(MPLS)),
    Growth("first static bind pass", "BM_StaticBindFirstPass", "BM_CreateStaticInterfaces", scaled(MPLS)),
    # Items are rounds: a port of the group deleted and made again, then
    # start, apply, establish, the router-state wait and statistics.
    Growth("a port group's ports deleted and made again, per round", "BM_SampleGroupRounds", None, scaled(1000),
           budget_ns=500000),
]

# What Google Benchmark appends to a name for the options a benchmark sets
# (Iterations, UseRealTime, ...): a figure names benchmarks without it.
OPTIONS = r"(?:/(?:iterations|repeats|threads|min_time|min_warmup_time):[^/]+|/(?:real_time|manual_time|process_time))*"


def plain_name(name):
    return re.fullmatch(f"(.*?){OPTIONS}", name).group(1)


def processes(figure):
    """The benchmarks a figure runs, a list per process: a growth figure's
    benchmark and floor at each size in a process of their own, so that no
    size runs on the heap another left behind."""
    if isinstance(figure, Growth):
        names = [figure.benchmark] + ([figure.floor] if figure.floor else [])
        middle = os.environ.get("KELVANE_BENCH_SCALE_TABLE")
        return [[f"{name}/{argument}" for name in names]
                for i, (argument, _) in enumerate(figure.sizes) if middle or i in (0, len(figure.sizes) - 1)]
    if isinstance(figure, Ratio):
        return [[figure.benchmark, figure.baseline]]
    return []


def run(binary, out, repetitions, only):
    """Each figure's processes, their JSON kept as OUT/<benchmark>.<n>.json;
    with `only`, the benchmarks no figure prints that it matches, together,
    as OUT/others.json. A figure whose benchmark the binary lacks runs
    nothing (it reads "not run")."""
    listed = subprocess.run([binary, "--benchmark_list_tests"], capture_output=True, text=True,
                            check=True).stdout.split()
    # The full names (options appended) by the names the figures use.
    full = {plain_name(name): name for name in listed}
    wanted = [name for name in full if only is None or re.search(only, name)]
    for stale in glob.glob(os.path.join(out, "*.json")):
        os.remove(stale)
    placed = set()
    with open(os.path.join(out, "bench.txt"), "w") as console:
        for figure in FIGURES:
            for n, group in enumerate(processes(figure)):
                ran = [name for name in group if name in wanted]
                placed.update(group)
                if group[0] in ran:
                    measure(binary, [full[name] for name in ran], repetitions,
                            os.path.join(out, f"{figure.benchmark}.{n}.json"), console)
        rest = [full[name] for name in wanted if name not in placed]
        if only is not None and rest:
            measure(binary, rest, repetitions, os.path.join(out, "others.json"), console)


def measure(binary, names, repetitions, result, console):
    """One process of the benchmarks `names` (full names), each run
    `repetitions` times, their runs shuffled among each other so that a busy
    spell of the machine weighs on all alike."""
    pattern = "|".join(re.escape(name) for name in names)
    status = subprocess.run([binary, f"--benchmark_filter=^({pattern})$", f"--benchmark_out={result}",
                             "--benchmark_out_format=json", f"--benchmark_repetitions={repetitions}",
                             "--benchmark_report_aggregates_only=true",
                             "--benchmark_enable_random_interleaving=true"],
                            stdout=console, stderr=subprocess.STDOUT).returncode
    if status != 0:
        sys.exit(f"bench_figures.py: the benchmarks {names} failed; see {console.name}")


def load(out, figure):
    """The medians of a figure's benchmarks by the names the figure uses:
    times in ns per iteration ("cpu", "real") and "items_per_second"."""
    unit_ns = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    runs = {}
    for path in glob.glob(os.path.join(out, glob.escape(figure.benchmark) + ".*.json")):
        with open(path) as saved:
            benchmarks = json.load(saved)["benchmarks"]
        for b in benchmarks:
            median = b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median"
            if median or b.get("run_type", "iteration") == "iteration" and b.get("repetitions", 1) == 1:
                scale = unit_ns[b.get("time_unit", "ns")]
                runs[plain_name(b["run_name"])] = {
                    "cpu": b["cpu_time"] * scale, "real": b["real_time"] * scale,
                    "items_per_second": b.get("items_per_second", 0),
                    "rate_clock": "real" if b["run_name"].endswith("/real_time") else "cpu"}
    return runs


def line(figure, measured, goal, ok):
    mark = "ok  " if ok else ("MISS" if ok is not None else "n/a ")
    print(f"{mark} {figure:<58} {measured:<46} goal {goal}")


def ratio_line(out, figure):
    runs = load(out, figure)
    goal = f"<= {figure.limit:g}x"
    if figure.benchmark not in runs or figure.baseline not in runs:
        line(figure.line, "not run", goal, None)
        return
    a, b = runs[figure.benchmark]["cpu"] / 1e6, runs[figure.baseline]["cpu"] / 1e6
    line(figure.line, f"{a / b:.2f}x ({a:.3g} vs {b:.3g} ms)", goal, a / b <= figure.limit)


def ns_per_item(runs, name, argument, items, clock):
    """Time per item on `clock`, from the items the benchmark counted (items
    per second are on the benchmark's own clock), else from `items`."""
    run = runs.get(f"{name}/{argument}")
    if not run:
        return None
    if run["items_per_second"]:
        items = run["items_per_second"] * run[run["rate_clock"]] / 1e9
    return run[clock] / items


def growth_line(out, figure):
    runs = load(out, figure)
    (base_argument, base), (large_argument, large) = figure.sizes[0], figure.sizes[-1]
    budget = f"{figure.budget_ns / 1000:g} us"
    goal = f"<= {GROWTH_LIMIT}x per item from {base:,} to {large:,}, <= {budget} per item"
    small_ns = ns_per_item(runs, figure.benchmark, base_argument, base, figure.clock)
    large_ns = ns_per_item(runs, figure.benchmark, large_argument, large, figure.clock)
    if small_ns is None or large_ns is None:
        line(figure.line, "not run", goal, None)
        return
    floor_ns = ns_per_item(runs, figure.floor, large_argument, large, figure.clock) if figure.floor else None
    floor_text = f"; floor {floor_ns:.0f} ns" if floor_ns else ""
    growth = large_ns / small_ns
    line(figure.line, f"{small_ns:.0f} -> {large_ns:.0f} ns per item, {growth:.2f}x{floor_text}", goal,
         growth <= GROWTH_LIMIT and large_ns <= figure.budget_ns)


def road(path):
    """One run of the host, from its "bench-step" lines: its routers and, per
    step, wall ms, resident KiB at the start and peak KiB."""
    steps, routers = {}, None
    with open(path) as output:
        lines = output.readlines()
    for text in lines:
        fields = text.rstrip("\n").split("\t")
        if fields[0] == "bench-step" and len(fields) == 7:
            steps[fields[1]] = {"ok": fields[2] == "ok", "wall_ms": float(fields[3]), "start_kib": int(fields[4]),
                                "peak_kib": int(fields[5])}
            routers = int(fields[6])
    if "build project" not in steps:
        return None
    return {"routers": routers, "steps": steps}


def road_lines(out):
    runs = [r for r in (road(p) for p in sorted(glob.glob(os.path.join(out, "mainroad*.txt")))) if r]
    roads = [r for r in runs if r["routers"] == ROAD_ROUTERS]
    if not roads:
        line("main road 100 x 100", "no bench-step lines in the output", "", None)
        return
    median = lambda values: statistics.median(list(values))
    wall = lambda r, step: r["steps"][step]["wall_ms"] if step in r["steps"] else float("nan")
    slowest = max(roads[0]["steps"], key=lambda step: median(wall(r, step) for r in roads))
    slowest_us = median(wall(r, slowest) for r in roads) * 1000 / ROAD_ROUTERS
    # From the resident memory at the start of building the project to the
    # highest peak of any step.
    growth = median((max(s["peak_kib"] for s in r["steps"].values()) - r["steps"]["build project"]["start_kib"])
                    / r["routers"] for r in roads)
    line("main road 100 x 100: slowest step per router", f"{slowest_us:.2f} us ({slowest})",
         f"<= {ROAD_BUDGET_US} us", slowest_us <= ROAD_BUDGET_US)
    line("main road 100 x 100: peak growth per router", f"{growth:.1f} KiB", "<= 4 KiB", growth <= 4)

    large = [r for r in runs if r["routers"] == LARGE_ROAD_ROUTERS]
    if not large:
        line("main road 100 x 1000", "no bench-step lines in the output", "", None)
        return
    goal = f"<= {ROAD_GROWTH_LIMIT}x 100 x 100"
    for step in roads[0]["steps"]:
        figure = f"main road 100 x 1000: {step}"
        small_ms, big_ms = median(wall(r, step) for r in roads), median(wall(r, step) for r in large)
        small, big = small_ms * 1000 / ROAD_ROUTERS, big_ms * 1000 / LARGE_ROAD_ROUTERS  # us per router
        if big != big:
            line(figure, "not in the 100 x 1000 runs", goal, None)
        elif not small > 0:
            line(figure, f"no time at 100 x 100 ({big_ms:.3f} ms)", goal, None)
        else:
            line(figure, f"{big / small:.2f}x ({big:.3g} vs {small:.3g} us per router)", goal,
                 big / small <= ROAD_GROWTH_LIMIT)


def scale_table(out):
    """With the middle sizes run: each growth figure's benchmark and floor in
    ns per item at each size, and its worst time per item against its best."""
    rows = {}
    for figure in FIGURES:
        if isinstance(figure, Growth):
            runs = load(out, figure)
            for name in filter(None, (figure.benchmark, figure.floor)):
                rows.setdefault(name, [ns_per_item(runs, name, argument, items, figure.clock)
                                       for argument, items in figure.sizes])
    if not any(times[1] for times in rows.values()):
        return
    print()
    print(f"{'ns per item':<40}" + "".join(f"{f'{n}x':>12}" for n in (1, 4, 16)) + "   worst vs best")
    for name, times in rows.items():
        known = [t for t in times if t]
        cells = "".join(f"{t:>12.1f}" if t else f"{'-':>12}" for t in times)
        spread = f"{max(known) / min(known):.2f}x" if known else "-"
        print(f"{name:<40}{cells}   {spread}")


def disk_line(out):
    """What the whole run of bench.sh wrote to disk (OUT/disk-written.txt, in
    bytes), when it left the figure."""
    path = os.path.join(out, "disk-written.txt")
    if os.path.exists(path):
        with open(path) as saved:
            written = int(saved.read())
        line("disk written by the whole run", f"{written / 1e6:,.0f} MB", f"<= {DISK_LIMIT / 1e9:g} GB",
             written <= DISK_LIMIT)


def report(out):
    print(f"{'figure':<63} {'measured':<46} goal")
    for figure in FIGURES:
        if isinstance(figure, Road):
            road_lines(out)
        elif isinstance(figure, Growth):
            growth_line(out, figure)
        else:
            ratio_line(out, figure)
    disk_line(out)
    scale_table(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    run_command = commands.add_parser("run")
    run_command.add_argument("binary")
    run_command.add_argument("out")
    run_command.add_argument("--repetitions", type=int, default=5)
    run_command.add_argument("--filter", help="a regular expression over the benchmarks' names")
    commands.add_parser("report").add_argument("out")
    args = parser.parse_args()
    if args.command == "run":
        run(args.binary, args.out, args.repetitions, args.filter)
    else:
        report(args.out)


if __name__ == "__main__":
    main()
