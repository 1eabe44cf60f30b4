#!/usr/bin/python3
"""The body of bench/compare_readers.sh and bench/compare_import.sh: times
veldra_bench's benchmarks and, in the same run, the peer readers on the same
files, each peer in its own process; prints medians and peer / veldra ratios,
RUNS times over.

    compare.py readers --bench BIN --realdata DIR [--runs N] [--sheetjs DIR | --sheetjs-note TEXT]
    compare.py import  --bench BIN --fixtures DIR --scratch DIR [--runs N] [...]
"""

import argparse
import glob
import json
import os
import re
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PY = "/usr/bin/python3"
PEER_RUNS = 5  # timed passes per peer, after one warm-up
REPETITIONS = 5  # veldra_bench repetitions; the median is taken
GOAL_MS = 10.0  # compare_import.sh: opening a run, per instrument


class Case:
    def __init__(self, label, benchmark, files, sheets=(), what=""):
        self.label, self.benchmark, self.files = label, benchmark, list(files)
        self.sheets, self.what = list(sheets), what

    def size(self):
        return sum(os.path.getsize(f) for f in self.files)


def Size(n):
    return "%.1f MB" % (n / 1e6) if n >= 1e6 else "%.0f KB" % (n / 1e3)


def Fail(message):
    print("error: " + message, file=sys.stderr)
    sys.exit(1)


# ---------------------------------------------------------------------------------------------
# Running each side
# ---------------------------------------------------------------------------------------------

def VeldraMedians(bench, cases, env):
    """{benchmark: (median ms, cells or None)} or {benchmark: "error text"}, one process."""
    names = "|".join(c.benchmark for c in cases)
    cmd = [bench, "--benchmark_filter=^(%s)$" % names, "--benchmark_format=json",
           "--benchmark_repetitions=%d" % REPETITIONS, "--benchmark_report_aggregates_only=true"]
    p = subprocess.run(cmd, capture_output=True, text=True, env=env)
    if p.returncode != 0:
        Fail("%s exited with %d:\n%s" % (bench, p.returncode, p.stderr.strip()))
    out = {}
    for b in json.loads(p.stdout)["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            out[name] = "skipped: " + b.get("error_message", "error")
        elif b.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            out[name] = (b["real_time"] * scale, b.get("cells"))
    for c in cases:
        out.setdefault(c.benchmark, "no result from " + bench)
    return out


def Peer(cmd):
    """The JSON line a peer script prints, or {"refused": ...} when it could not run."""
    p = subprocess.run(cmd, capture_output=True, text=True)
    lines = p.stdout.strip().splitlines()
    if p.returncode != 0 or not lines:
        tail = (p.stderr.strip().splitlines() or ["no output"])[-1]
        return {"refused": "failed (exit %d): %s" % (p.returncode, tail)}
    return json.loads(lines[-1])


def PeerArgs(case, files=None):
    args = ["--runs", str(PEER_RUNS)]
    for s in case.sheets:
        args += ["--sheet", s]
    return args + (files or case.files)


def Xlrd(case):
    return Peer([PY, os.path.join(HERE, "read_python.py"), "xlrd"] + PeerArgs(case))


def Openpyxl(case, files=None):
    return Peer([PY, os.path.join(HERE, "read_python.py"), "openpyxl"] + PeerArgs(case, files))


def SheetJs(case, modules):
    return Peer(["node", os.path.join(HERE, "read_sheetjs.js"), modules] + PeerArgs(case))


# ---------------------------------------------------------------------------------------------
# Printing
# ---------------------------------------------------------------------------------------------

def Name(r):
    return "%s %s" % (r.get("reader", "?"), r.get("version", ""))


def PeerLine(label, r, ours, ratios, key, cells=None):
    """Prints one peer's figure; records its ratio under key when both sides have one."""
    if "refused" in r:
        print("  %-22s cannot open: %s" % (label or Name(r), r["refused"]))
        return
    line = "  %-22s %8.1f ms" % (label or Name(r), r["median_ms"])
    if isinstance(ours, tuple):
        ratio = r["median_ms"] / ours[0]
        ratios.setdefault(key, []).append(ratio)
        line += "  %6.2fx" % ratio
    else:
        line += "  %7s" % "-"
    if cells is not None:
        line += "  %s cells%s" % (format(r["cells"], ","),
                                  "" if r["cells"] == cells else " (veldra: %s)" % format(int(cells), ","))
    print(line)


def OursLine(case, ours, label="veldra"):
    if isinstance(ours, tuple):
        cells = "  %s cells" % format(int(ours[1]), ",") if ours[1] is not None else ""
        print(("  %-22s %8.1f ms  %7s%s" % (label, ours[0], "", cells)).rstrip())
    else:
        print("  %-22s %s" % (label, ours))


def Summary(ratios, runs):
    if runs < 2 or not ratios:
        return
    print()
    print("== peer / veldra over %d runs (each run's ratio; median)" % runs)
    for (case, peer), values in ratios.items():
        print("  %-28s %-18s %s   median %.2fx" % (case, peer, " ".join("%.2f" % v for v in values),
                                                  statistics.median(values)))


# ---------------------------------------------------------------------------------------------
# compare_readers.sh
# ---------------------------------------------------------------------------------------------

def ReaderCases(realdata):
    cases = []
    for bench_name, folder in (("BM_ReadXlsStepOnePlus", "steponeplus"),
                               ("BM_ReadXlsQuantStudioResaved", "quantstudio-resaved")):
        # The benchmark reads the first .xls of the folder by name; so does this.
        files = sorted(glob.glob(os.path.join(realdata, folder, "*.xls")))
        if not files:
            Fail("no .xls file in %s" % os.path.join(realdata, folder))
        cases.append(Case("%s/%s" % (folder, os.path.basename(files[0])), bench_name, files[:1]))
    return cases


def Readers(args):
    cases = ReaderCases(args.realdata)
    print("What each side does, on the same file (median ms; ratio = peer / veldra, above 1 means"
          " veldra is faster):")
    print("  veldra   veldra_bench BM_ReadXls*, median of %d repetitions: ReadXlsFile, every sheet"
          " to displayed texts (number formats applied)" % REPETITIONS)
    print("  xlrd     open_workbook + every cell's raw value (numbers as floats, no number formats)")
    print("  openpyxl load_workbook(read_only) + every cell's raw value; it cannot open .xls files")
    print("  SheetJS  XLSX.readFile + every cell's displayed text .w (number formats applied)"
          if args.sheetjs else "  SheetJS  skipped: " + args.sheetjs_note)
    print("  Peers: one warm-up pass, then the median of %d passes, each peer in its own process;"
          " interpreter start-up is not counted. 'cells': non-empty cells read." % PEER_RUNS)
    ratios = {}
    for run in range(1, args.runs + 1):
        print()
        print("== run %d of %d" % (run, args.runs))
        ours = VeldraMedians(args.bench, cases, None)
        for case in cases:
            mine = ours[case.benchmark]
            cells = mine[1] if isinstance(mine, tuple) else None
            print("%s (%s)" % (case.label, Size(case.size())))
            OursLine(case, mine)
            short = case.label.split("/")[0]
            PeerLine(None, Xlrd(case), mine, ratios, (short, "xlrd"), cells)
            PeerLine(None, Openpyxl(case), mine, ratios, (short, "openpyxl"), cells)
            if args.sheetjs:
                PeerLine(None, SheetJs(case, args.sheetjs), mine, ratios, (short, "SheetJS"), cells)
    Summary(ratios, args.runs)


# ---------------------------------------------------------------------------------------------
# compare_import.sh
# ---------------------------------------------------------------------------------------------

def ImportCases(fixtures):
    def Pair(folder, ext):
        files = sorted(glob.glob(os.path.join(fixtures, folder, "*." + ext)))
        if len(files) != 2:
            Fail("expected a Summary and an Amplification Results workbook in %s"
                 % os.path.join(fixtures, folder))
        return files
    return [
        Case("CFX96 .xlsx pair", "BM_OpenCfx96XlsxRun", Pair("cfx-xlsx", "xlsx"),
             what="Summary + Amplification Results, every sheet"),
        Case("CFX96 .xls pair", "BM_OpenCfx96XlsRun", Pair("cfx-xls", "xls"),
             what="Summary + Amplification Results, every sheet"),
        Case("AB 7500 .xls", "BM_OpenAb7500Run", [os.path.join(fixtures, "ab7500", "run7500.xls")],
             sheets=["Results", "Amplification Data"],
             what="the sheets Results and Amplification Data"),
    ]


def GoalLine(medians):
    parts, ok = [], True
    for label, ms in medians:
        if ms is None:
            parts.append("%s no figure" % label)
            ok = False
        else:
            parts.append("%s %.1f ms %s" % (label, ms, "pass" if ms < GOAL_MS else "FAIL"))
            ok = ok and ms < GOAL_MS
    return "goal \"under %g ms per instrument\": %s -> %s" % (GOAL_MS, ", ".join(parts),
                                                            "PASS" if ok else "FAIL")


def Import(args):
    cases = ImportCases(args.fixtures)
    # What openpyxl makes of the CFX package, and a copy it can open (not the file veldra reads).
    xlsx_case = cases[0]
    why, copies = [], []
    for i, f in enumerate(xlsx_case.files):
        copy = os.path.join(args.scratch, "repackaged-%d.xlsx" % i)
        p = subprocess.run([PY, os.path.join(HERE, "xlsx_part_names.py"), f, "--copy", copy],
                           capture_output=True, text=True, check=True)
        why.append(p.stdout.strip())
        copies.append(copy)

    print("What each side does, on the same generated full 96-well runs (median ms; ratio ="
          " peer / veldra, above 1 means veldra is faster):")
    print("  veldra   veldra_bench BM_Open*Run, median of %d repetitions: the whole import, reading"
          " to displayed texts, assembling the result table and interpreting every well"
          % REPETITIONS)
    print("  xlrd     reading only: open_workbook + every cell's raw value (no number formats)")
    print("  openpyxl reading only: load_workbook(read_only) + every cell's raw value; it cannot"
          " open .xls files")
    print("  SheetJS  reading only: XLSX.readFile + every cell's displayed text .w"
          if args.sheetjs else "  SheetJS  skipped: " + args.sheetjs_note)
    print("  Each side reads per case: CFX96 both workbooks, every sheet; AB 7500 the sheets Results"
          " and Amplification Data (veldra opens the file once per sheet, the peers once).")
    print("  Peers: one warm-up pass, then the median of %d passes, each peer in its own process;"
          " interpreter start-up is not counted." % PEER_RUNS)
    print("  openpyxl and the CFX96 .xlsx files (as CFX Maestro writes them): %s. openpyxl looks"
          " ZIP members up by their exact names, so it stops at the first one,"
          " '[Content_Types].xml' (KeyError); xlrd 1.2, SheetJS and veldra accept these names."
          " 'openpyxl, repackaged' times it on a copy in the scratch folder with the part names"
          " that [Content_Types].xml gives; veldra's figure is for the original files."
          % why[0])
    digitless = [re.sub(r"[0-9]+", "N", w) for w in why]
    if any(w != digitless[0] for w in digitless[1:]):
        print("  (the other workbook of the pair: %s)" % "; ".join(why[1:]))

    env = dict(os.environ, VELDRA_BENCH_RUNS=args.fixtures)
    ratios, per_run = {}, []
    for run in range(1, args.runs + 1):
        print()
        print("== run %d of %d" % (run, args.runs))
        ours = VeldraMedians(args.bench, cases, env)
        for case in cases:
            mine = ours[case.benchmark]
            print("%s (%s; %s)" % (case.label, case.what, Size(case.size())))
            OursLine(case, mine, "veldra (whole import)")
            PeerLine(None, Xlrd(case), mine, ratios, (case.label, "xlrd"))
            PeerLine(None, Openpyxl(case), mine, ratios, (case.label, "openpyxl"))
            if case is xlsx_case:
                PeerLine("openpyxl, repackaged", Openpyxl(case, copies), mine, ratios,
                         (case.label, "openpyxl repackaged"))
            if args.sheetjs:
                PeerLine(None, SheetJs(case, args.sheetjs), mine, ratios, (case.label, "SheetJS"))
        medians = [(c.label, ours[c.benchmark][0] if isinstance(ours[c.benchmark], tuple) else None)
                   for c in cases]
        per_run.append(medians)
        print(GoalLine(medians))
    Summary(ratios, args.runs)
    if args.runs > 1:
        overall = []
        for i, c in enumerate(cases):
            values = [m[i][1] for m in per_run if m[i][1] is not None]
            overall.append((c.label, statistics.median(values) if values else None))
        print("over %d runs, median of the run medians: %s" % (args.runs, GoalLine(overall)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mode", choices=["readers", "import"])
    ap.add_argument("--bench", required=True)
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--sheetjs", default="", help="node_modules folder holding xlsx")
    ap.add_argument("--sheetjs-note", default="node or npm not found")
    ap.add_argument("--realdata")
    ap.add_argument("--fixtures")
    ap.add_argument("--scratch")
    args = ap.parse_args()
    if args.runs < 1:
        Fail("--runs must be at least 1")
    if args.mode == "readers":
        Readers(args)
    else:
        Import(args)


if __name__ == "__main__":
    main()
