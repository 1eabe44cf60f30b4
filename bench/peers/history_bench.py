#!/usr/bin/python3
"""The measurements of compare_history.sh (see bench/README.md).

    history_bench.py VELDRA_CLI VELDRA_BENCH GENERATED SCRATCH RUNS [--sheetjs MODULES | --sheetjs-note WHY]

GENERATED is the output of make_run_fixtures.py --full (one 96-well run of each
kind); the archive under SCRATCH holds RUNS runs, a third each of CFX96 .xlsx,
CFX96 .xls and AB 7500 .xls, each in its own folder, copied from GENERATED.
"""

import argparse
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time


def MakeArchive(generated, root, runs):
    kinds = [("cfx-xlsx", ["Run 1 -  Quantification Summary.xlsx",
                           "Run 1 -  Quantification Amplification Results.xlsx"]),
             ("cfx-xls", ["Run 1 -  Quantification Summary.xls",
                          "Run 1 -  Quantification Amplification Results.xls"]),
             ("ab7500", ["run7500.xls"])]
    for i in range(runs):
        kind, names = kinds[i % 3]
        folder = os.path.join(root, "%04d" % (i // 100), "run-%04d-%s" % (i, kind))
        os.makedirs(folder, exist_ok=True)
        for name in names:
            shutil.copyfile(os.path.join(generated, kind, name), os.path.join(folder, name))


def Timed(argv):
    """Wall seconds and peak resident memory (kB) of one process, its output discarded."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    start = time.perf_counter()
    p = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    if p.returncode != 0:
        sys.exit("%s ended with %d: %s" % (argv, p.returncode, p.stderr.decode()[-500:]))
    # ru_maxrss of the children is the largest so far: only a new maximum is this process's.
    return seconds, peak if peak > before else None, p.stderr.decode()


def PeakKb(argv):
    p = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE)
    return int(p.stderr.decode().strip().splitlines()[-1])


def History(cli, root, index):
    return [cli, "history", root, "--index", index, "--csv", "-"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cli")
    ap.add_argument("bench")
    ap.add_argument("generated")
    ap.add_argument("scratch")
    ap.add_argument("runs", type=int)
    ap.add_argument("--sheetjs")
    ap.add_argument("--sheetjs-note")
    a = ap.parse_args()

    root = os.path.join(a.scratch, "archive")
    quarter = os.path.join(a.scratch, "archive-quarter")
    t = time.time()
    MakeArchive(a.generated, root, a.runs)
    MakeArchive(a.generated, quarter, a.runs // 4)
    files = sum(len(f) for _, _, f in os.walk(root))
    print("archive: %d runs, %d workbooks, %.0f MB (made in %.0f s)" % (
        a.runs, files, sum(os.path.getsize(os.path.join(d, n)) for d, _, f in os.walk(root)
                           for n in f) / 1e6, time.time() - t))
    index = os.path.join(a.scratch, "index.sqlite")
    goals = []

    # Empty index, then a full one with nothing changed: median of 3 each.
    empty, full = [], []
    for _ in range(3):
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(index + suffix):
                os.remove(index + suffix)
        s, _, err = Timed(History(a.cli, root, index))
        empty.append(s)
        s, _, _ = Timed(History(a.cli, root, index))
        full.append(s)
    e, f = statistics.median(empty), statistics.median(full)
    print("veldra-cli history, empty index: %.2f s  (runs: %s)" % (
        e, ", ".join("%.2f" % x for x in empty)))
    print("  %s" % err.strip().splitlines()[-1])
    print("veldra-cli history, full index, nothing changed: %.3f s  (runs: %s)" % (
        f, ", ".join("%.3f" % x for x in full)))
    goals.append(("full index at most a tenth of the empty one", f <= e / 10,
                  "%.3f s vs %.3f s" % (f, e / 10)))
    goals.append(("full index under 0.5 s", f < 0.5, "%.3f s" % f))

    if a.sheetjs:
        p = subprocess.run(["node", os.path.join(os.path.dirname(__file__), "read_all_sheetjs.js"),
                            a.sheetjs, root], capture_output=True)
        if p.returncode == 0:
            r = json.loads(p.stdout)
            s = r["ms"] / 1000
            print("SheetJS %s readFile of the same %d workbooks in one process: %.1f s" % (
                r["version"], r["files"], s))
            goals.append(("empty index at least 20x faster than SheetJS", s / e >= 20,
                          "%.1fx" % (s / e)))
        else:
            print("SheetJS failed: %s" % p.stderr.decode()[-300:])
    else:
        print("SheetJS skipped: %s" % a.sheetjs_note)

    # Peak memory: a quarter of the runs against all of them, empty index each.
    peaks = []
    for r in (quarter, root):
        i = os.path.join(a.scratch, "peak-%d.sqlite" % len(peaks))
        peaks.append(PeakKb(History(a.cli, r, i)))
    print("peak memory, empty index: %d runs %.1f MB, %d runs %.1f MB" % (
        a.runs // 4, peaks[0] / 1024, a.runs, peaks[1] / 1024))
    goals.append(("peak memory independent of the runs (within 25%% from %d to %d runs)" % (
        a.runs // 4, a.runs), peaks[1] <= peaks[0] * 1.25, "%.2fx" % (peaks[1] / peaks[0])))

    # One run opened by a process, start to exit, against the open inside a process.
    run = os.path.join(a.generated, "ab7500", "run7500.xls")
    times = []
    for _ in range(15):
        s, _, _ = Timed([a.cli, "open", "--instrument", "ab7500", run])
        times.append(s)
    proc = statistics.median(times) * 1000
    p = subprocess.run([a.bench, "--benchmark_filter=BM_OpenAb7500Run$",
                        "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
                        "--benchmark_format=json"], capture_output=True,
                       env=dict(os.environ, VELDRA_BENCH_RUNS=a.generated))
    inproc = None
    if p.returncode == 0:
        for b in json.loads(p.stdout)["benchmarks"]:
            if b.get("aggregate_name") == "median":
                inproc = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]
    print("veldra-cli open of one AB 7500 run, start to exit: %.1f ms (median of 15)" % proc)
    if inproc:
        print("the same open inside a process (BM_OpenAb7500Run): %.1f ms" % inproc)
        goals.append(("open process within 2x of the open inside a process", proc <= 2 * inproc,
                      "%.1fx" % (proc / inproc)))
    print()
    for name, ok, figure in goals:
        print("%s  %s: %s" % ("PASS" if ok else "FAIL", name, figure))
    return 0


if __name__ == "__main__":
    sys.exit(main())
