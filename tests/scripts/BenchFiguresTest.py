"""scripts/bench_figures.py against a stand-in benchmark binary and saved
results: which benchmarks run, in which processes, and the figures computed
from Google Benchmark's medians and the host's bench-step lines."""
import contextlib
import io
import json
import os
import re
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.join(os.environ.get("KELVANE_SOURCE_DIR", "."), "scripts"))
import bench_figures  # noqa: E402

# A stand-in for kelvane_bench: lists NAMES, writes each filter it is run
# with to LOG, and writes a median per benchmark the filter matches, its
# times from TIMES (ns per iteration: cpu, real, items per iteration).
FAKE_BINARY = textwrap.dedent("""\
    #!/usr/bin/env python3
    import json, os, re, sys
    here = os.path.dirname(os.path.abspath(__file__))
    names = open(os.path.join(here, "names.txt")).read().split()
    times = json.load(open(os.path.join(here, "times.json")))
    if "--benchmark_list_tests" in sys.argv:
        print("\\n".join(names))
        sys.exit(0)
    args = dict(a.split("=", 1) for a in sys.argv[1:] if "=" in a)
    with open(os.path.join(here, "log.txt"), "a") as log:
        log.write(args["--benchmark_filter"] + "\\n")
    runs = []
    for name in names:
        if re.search(args["--benchmark_filter"], name):
            cpu, real, items = times.get(name, (1000, 1000, 10))
            runs.append({"name": name + "_median", "run_name": name, "run_type": "aggregate",
                         "aggregate_name": "median", "repetitions": 5, "time_unit": "ns",
                         "cpu_time": cpu, "real_time": real,
                         "items_per_second": items * 1e9 / (real if name.endswith("/real_time") else cpu)})
    json.dump({"benchmarks": runs}, open(args["--benchmark_out"], "w"))
""")

NAMES = ["BM_DispatchStateNotification/10000", "BM_DispatchStateNotification/160000",
         "BM_DecodeStateNotification/10000", "BM_DecodeStateNotification/160000",
         "BM_BuildAndSaveGrid/25/iterations:5/real_time", "BM_BuildAndSaveGrid/100/iterations:5/real_time",
         "BM_ValueRangeUnion100KRandomRanges", "BM_SortAndMergeRanges100KBaseline",
         "BM_EncapPicker/100000", "BM_EncapPicker/1600000",
         "BM_WalkPairsWithoutPicking/100000", "BM_WalkPairsWithoutPicking/1600000",
         "BM_RouteDistinguisherPack", "BM_WriteSameBytesGrid/625"]

TIMES = {
    # 100 ns an entry at both sizes.
    "BM_DispatchStateNotification/10000": (1e6, 1e6, 10000),
    "BM_DispatchStateNotification/160000": (16e6, 16e6, 160000),
    # Wall time rules: 5 us a router at 625, 50 us at 10,000 (10x).
    "BM_BuildAndSaveGrid/25/iterations:5/real_time": (1e6, 3.125e6, 625),
    "BM_BuildAndSaveGrid/100/iterations:5/real_time": (1e6, 500e6, 10000),
    "BM_ValueRangeUnion100KRandomRanges": (20e6, 20e6, 100000),
    "BM_SortAndMergeRanges100KBaseline": (8e6, 8e6, 100000),
    # Items are the pairs walked, not the argument: 50,000 and 800,000 pairs
    # at 1 us and 4 us each.
    "BM_EncapPicker/100000": (50e6, 50e6, 50000),
    "BM_EncapPicker/1600000": (3200e6, 3200e6, 800000),
}


def road_output(routers, steps):
    """The host's output as bench_figures reads it: bench-step lines."""
    lines = ["Steps ...", ""]
    for name, wall_ms, start_kib, peak_kib in steps:
        lines.append(f"bench-step\t{name}\tok\t{wall_ms:.3f}\t{start_kib}\t{peak_kib}\t{routers}")
    return "\n".join(lines) + "\n"


class BenchFiguresTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.binary = os.path.join(self.dir.name, "kelvane_bench")
        with open(self.binary, "w") as f:
            f.write(FAKE_BINARY)
        os.chmod(self.binary, 0o755)
        with open(os.path.join(self.dir.name, "names.txt"), "w") as f:
            f.write("\n".join(NAMES))
        self.write_times(TIMES)
        self.out = os.path.join(self.dir.name, "out")
        os.mkdir(self.out)

    def write_times(self, times):
        with open(os.path.join(self.dir.name, "times.json"), "w") as f:
            json.dump(times, f)

    def processes(self):
        """The benchmarks of each process the stand-in binary ran, in order."""
        path = os.path.join(self.dir.name, "log.txt")
        with open(path) as log:
            filters = log.read().split("\n")[:-1]
        os.remove(path)
        return [[name for name in NAMES if re.search(f, name)] for f in filters]

    def report(self):
        text = io.StringIO()
        with contextlib.redirect_stdout(text):
            bench_figures.report(self.out)
        return {line[5:63].strip(): (line[:4].strip(), line[64:].split(" goal ")[0].strip())
                for line in text.getvalue().splitlines()[1:] if line}

    # Catches a benchmark no figure prints run by default, a figure's sizes
    # run in one process, a floor run for a figure whose benchmark is
    # missing, and a filter that does not reach the other benchmarks.
    def test_runs_each_figure_in_processes_of_its_own_and_the_rest_only_when_filtered(self):
        bench_figures.run(self.binary, self.out, 5, None)
        self.assertEqual(self.processes(), [
            ["BM_DispatchStateNotification/10000", "BM_DecodeStateNotification/10000"],
            ["BM_DispatchStateNotification/160000", "BM_DecodeStateNotification/160000"],
            ["BM_BuildAndSaveGrid/25/iterations:5/real_time"],
            ["BM_BuildAndSaveGrid/100/iterations:5/real_time"],
            ["BM_ValueRangeUnion100KRandomRanges", "BM_SortAndMergeRanges100KBaseline"],
            ["BM_EncapPicker/100000", "BM_WalkPairsWithoutPicking/100000"],
            ["BM_EncapPicker/1600000", "BM_WalkPairsWithoutPicking/1600000"],
        ])

        bench_figures.run(self.binary, self.out, 5, "Pack|Grid")
        self.assertEqual(self.processes(), [
            ["BM_BuildAndSaveGrid/25/iterations:5/real_time"],
            ["BM_BuildAndSaveGrid/100/iterations:5/real_time"],
            ["BM_RouteDistinguisherPack", "BM_WriteSameBytesGrid/625"],
        ])

    # Catches a growth figure read off the wrong clock or from the argument
    # in place of the items counted, a ratio inverted, a figure whose
    # benchmark is missing reading anything but "not run", and the main
    # road's figures misread from the host's lines or taken from the mean of
    # its runs in place of their median (the three runs of each size differ:
    # their means are not their medians).
    def test_reports_each_figure_from_the_medians_and_the_road_lines(self):
        bench_figures.run(self.binary, self.out, 5, None)
        steps = [("build project", 100.0, 1000, 11000), ("apply", 50.0, 11000, 30000), ("statistics", 120.0, 30000, 41000)]
        large = [("build project", 1000.0, 1000, 101000), ("apply", 2000.0, 101000, 300000),
                 ("statistics", 1200.0, 300000, 410000)]
        # Each run's factor on the steps' wall times and what it adds to the
        # last step's peak; the first run holds every median.
        runs = [(1, 1, 0), (0.5, 0.8, -10000), (3, 1.1, 50000)]
        for i, (factor, large_factor, peak) in enumerate(runs, 1):
            small = [(name, wall * factor, start, top + (peak if name == "statistics" else 0))
                     for name, wall, start, top in steps]
            with open(os.path.join(self.out, f"mainroad.{i}.txt"), "w") as f:
                f.write(road_output(10000, small))
            with open(os.path.join(self.out, f"mainroad-1000.{i}.txt"), "w") as f:
                f.write(road_output(100000, [(name, wall * large_factor, start, top)
                                             for name, wall, start, top in large]))
        with open(os.path.join(self.out, "disk-written.txt"), "w") as f:
            f.write("2500000000\n")

        lines = self.report()
        rows = [
            ("dispatch of a state notification", "ok", "100 -> 100 ns per item, 1.00x; floor 100 ns"),
            ("build and save a grid topology, wall time", "MISS", "5000 -> 50000 ns per item, 10.00x"),
            ("union of 100,000 random ranges", "ok", "2.50x (20 vs 8 ms)"),
            ("default encapsulation picker over endpoint pairs", "MISS",
             "1000 -> 4000 ns per item, 4.00x; floor 100 ns"),
            ("dispatch of a statistics notification", "n/a", "not run"),
            ("main road 100 x 100: slowest step per router", "ok", "12.00 us (statistics)"),
            ("main road 100 x 100: peak growth per router", "ok", "4.0 KiB"),
            ("main road 100 x 1000: apply", "MISS", "4.00x (20 vs 5 us per router)"),
            ("main road 100 x 1000: statistics", "ok", "1.00x (12 vs 12 us per router)"),
            ("disk written by the whole run", "MISS", "2,500 MB"),
        ]
        for figure, mark, measured in rows:
            with self.subTest(figure):
                self.assertEqual(lines.get(figure), (mark, measured))

    # Catches a ratio's goal checked on the inverted ratio (or the wrong way
    # round): a ratio over its limit passing.
    def test_a_ratio_over_its_limit_misses(self):
        self.write_times(dict(TIMES, BM_ValueRangeUnion100KRandomRanges=(32e6, 32e6, 100000)))
        bench_figures.run(self.binary, self.out, 5, None)
        self.assertEqual(self.report().get("union of 100,000 random ranges"), ("MISS", "4.00x (32 vs 8 ms)"))


if __name__ == "__main__":
    unittest.main()
