#!/usr/bin/python3
"""veldra-cli history and batch over a scratch archive of generated runs.

    history_test.py VELDRA_CLI SOURCE_DIR SHARED_DIR

The archive holds the test fixture runs and the demonstration runs (made by
tools/make_run_fixtures.py). Every run's history row is checked
against `veldra-cli open --json` of the same run; then the index is reused,
updated, damaged, locked and shared by two processes at once, and batch
writes, keeps and rewrites each run's outputs. The index is always a file in
the scratch folder, and HOME and XDG_DATA_HOME point there too, so the user's
own data folder is never touched. Exits 77 (skipped) when the runs cannot be
made, unless VELDRA_REQUIRE_FIXTURES is set.
"""

import csv
import io
import json
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
TARGETS = ["RdRp", "E", "IC"]


class Checker:
    def __init__(self):
        self.failures = 0

    def eq(self, where, got, want):
        if got != want:
            self.failures += 1
            print("FAIL %s: got %r, want %r" % (where, got, want))

    def true(self, where, cond, detail=""):
        if not cond:
            self.failures += 1
            print("FAIL %s %s" % (where, detail))


class Cli:
    def __init__(self, exe, scratch):
        self.exe = exe
        self.env = dict(os.environ, HOME=scratch, XDG_DATA_HOME=os.path.join(scratch, "xdg"))
        self.index = os.path.join(scratch, "index", "runs.sqlite")

    def run(self, *args, index=True):
        argv = [self.exe] + list(args) + (["--index", self.index] if index else [])
        p = subprocess.run(argv, capture_output=True, env=self.env, timeout=120)
        return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8", "replace")

    def history(self, root, *extra):
        code, out, err = self.run("history", root, "--json", "-", *extra)
        doc = json.loads(out) if out else None
        return code, doc, err


def WellKey(well):
    return (well[0], int(well[1:]))


def CheckAgainstOpen(check, cli, run):
    """One history row against the run document of `open --json`."""
    at = run["path"]
    instrument = "cfx96" if run["family"] == "cfx96" else \
        ("ab7500fast" if run["instrument"] == "AB Fast 7500" else "ab7500")
    code, out, err = cli.run("open", "--instrument", instrument, "--json", "-", run["path"],
                             index=False)
    check.eq(at + ": open's exit status", code, 0)
    if code != 0:
        print(err)
        return
    doc = json.loads(out)
    check.eq(at + ": fileName", run["fileName"], doc["run"]["fileName"])
    check.eq(at + ": counts", run["counts"], doc["counts"])
    check.eq(at + ": controls", run["controls"], doc["controls"])
    controls = sorted((r for r in doc["rows"] if r["rowClass"].endswith("control")),
                      key=lambda r: WellKey(r["well"]))
    check.eq(at + ": control wells", [c["well"] for c in run["controlCq"]],
             [r["well"] for r in controls])
    for c, r in zip(run["controlCq"], controls):
        check.eq(at + " " + c["well"] + ": kind", c["kind"],
                 "PC" if r["rowClass"] == "positive control" else "NC")
        check.eq(at + " " + c["well"] + ": Cq", c["cq"], r["cq"])
        check.eq(at + " " + c["well"] + ": result", c["result"], r["result"])
    ic = [r["cq"]["IC"]["number"] for r in doc["rows"]
          if r["rowClass"] == "sample" and r["cq"]["IC"]["number"] is not None]
    want = statistics.median(ic) if ic else None
    check.true(at + ": medianIcCq", run["medianIcCq"] == want or
               abs(run["medianIcCq"] - want) < 1e-9, "%r != %r" % (run["medianIcCq"], want))


def MakeArchive(source, root):
    generator = os.path.join(source, "tools/make_run_fixtures.py")
    for args in ([os.path.join(root, "tests")], [os.path.join(root, "demo"), "--demo"]):
        p = subprocess.run(["/usr/bin/python3", generator] + args, capture_output=True)
        if p.returncode != 0:
            print(p.stderr.decode(errors="replace"))
            return False
    # The generator's runs of other assays (a SYBR run, other targets) have no
    # controls of this assay; the archive here is of three-target runs.
    shutil.rmtree(os.path.join(root, "tests", "other-assay"), ignore_errors=True)
    return True


def TestHistory(check, cli, root):
    code, doc, err = cli.history(root)
    check.eq("history: exit status", code, 0)
    check.eq("history: format", (doc["format"], doc["version"], doc["root"]),
             ("veldra-history", 1, root))
    runs = doc["runs"]
    check.eq("history: runs", sorted(os.path.relpath(r["path"], root) for r in runs), sorted([
        "tests/ab7500/run7500.xls",
        "tests/cfx-xls/Run 1 -  Quantification Summary.xls",
        "tests/cfx-xlsx/Run 1 -  Quantification Summary.xlsx",
        "demo/CFX96 2024-05-20/2024-05-20 SARS-CoV-2 -  Quantification Summary.xlsx",
        "demo/CFX96 2024-05-21/2024-05-21 SARS-CoV-2 -  Quantification Summary.xls",
        "demo/7500/plate 2024-05-22.xls"]))
    check.eq("history: order (date, then path)", [(r["date"], r["path"]) for r in runs],
             sorted((r["date"], r["path"]) for r in runs))
    check.eq("history: unreadable", doc["unreadable"], [])
    dates = {os.path.relpath(r["path"], root): (r["date"], r["dateSource"]) for r in runs}
    check.eq("history: AB date", dates["tests/ab7500/run7500.xls"],
             ("2024-03-19T16:25:32", "export"))
    check.eq("history: CFX96 date", dates["demo/CFX96 2024-05-21/2024-05-21 SARS-CoV-2 -  "
                                          "Quantification Summary.xls"],
             ("2024-05-21T11:02:51", "export"))
    for r in runs:
        CheckAgainstOpen(check, cli, r)
    check.true("history: summary line", "6 runs under" in err and "6 files read now" in err, err)

    # The CSV: the same runs, flattened, one line each.
    code, out, err = cli.run("history", root)
    check.eq("history CSV: exit status", code, 0)
    table = list(csv.reader(io.StringIO(out, newline="")))
    check.eq("history CSV: header", table[0][:5], ["path", "fileName", "family", "instrument", "date"])
    check.eq("history CSV: lines", len(table), 1 + len(runs))
    for line, r in zip(table[1:], runs):
        row = dict(zip(table[0], line))
        check.eq("CSV path", row["path"], r["path"])
        check.eq("CSV positive", row["positive"], str(r["counts"]["positive"]))
        check.eq("CSV controlsSentence", row["controlsSentence"], r["controls"]["sentence"])
        check.eq("CSV controlCq wells", [c.split(" ")[0] for c in row["controlCq"].split("; ")],
                 [c["well"] for c in r["controlCq"]])
    check.true("history CSV: every run read from the index", "0 files read now" in err, err)
    return runs


def TestIndexKeptAndUpdated(check, cli, root):
    ab = os.path.join(root, "tests/ab7500/run7500.xls")
    st = os.stat(ab)
    os.utime(ab, ns=(st.st_atime_ns, st.st_mtime_ns + 10**9))
    code, doc, err = cli.history(root)
    check.true("changed file: read again alone", "1 files read now" in err, err)
    moved = os.path.join(os.path.dirname(root), "run7500.xls")
    shutil.move(ab, moved)
    code, doc, err = cli.history(root)
    check.eq("removed file: runs", len(doc["runs"]), 5)
    shutil.move(moved, ab)
    code, doc, err = cli.history(root)
    check.eq("file back: runs", len(doc["runs"]), 6)

    # A damaged index, one of an earlier schema: rebuilt, the answer the same.
    for name, spoil in [
            ("garbage", lambda f: open(f, "wb").write(b"not a database" * 100)),
            ("earlier schema", lambda f: Sql(f, "DROP TABLE control_wells; PRAGMA user_version = 0")),
            ("later version", lambda f: Sql(f, "PRAGMA user_version = 99"))]:
        spoil(cli.index)
        for suffix in ("-wal", "-shm"):
            if name == "garbage" and os.path.exists(cli.index + suffix):
                os.remove(cli.index + suffix)
        code, doc, err = cli.history(root)
        check.eq(name + ": exit status", code, 0)
        check.eq(name + ": runs", len(doc["runs"]), 6)
        check.true(name + ": every run read again", "6 files read now" in err, err)
    code, doc, err = cli.history(root)
    check.true("rebuilt index is used", "0 files read now" in err, err)


def Sql(path, statements):
    db = sqlite3.connect(path)
    db.executescript(statements)
    db.close()


def TestLockedAndShared(check, cli, root, scratch):
    # Two processes on one fresh index at once: both answer in full.
    shared = Cli(cli.exe, scratch)
    shared.index = os.path.join(scratch, "shared.sqlite")
    results = [None, None]

    def Run(k):
        results[k] = shared.history(root)
    threads = [threading.Thread(target=Run, args=(k,)) for k in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for k, (code, doc, err) in enumerate(results):
        check.eq("concurrent %d: exit status" % k, code, 0)
        check.eq("concurrent %d: runs" % k, len(doc["runs"]) if doc else None, 6)
    check.eq("concurrent: same answer", results[0][1], results[1][1])
    db = sqlite3.connect(shared.index)
    check.eq("concurrent: index sound", db.execute("PRAGMA integrity_check").fetchone()[0], "ok")
    check.eq("concurrent: one row per run", db.execute(
        "SELECT COUNT(*) FROM runs").fetchone()[0], 6)
    db.close()

    # An index another program keeps locked: the runs are read without it.
    locked = Cli(cli.exe, scratch)
    locked.index = os.path.join(scratch, "locked.sqlite")
    holder = sqlite3.connect(locked.index, isolation_level=None)
    holder.execute("CREATE TABLE t(x)")
    holder.execute("BEGIN EXCLUSIVE")
    holder.execute("INSERT INTO t VALUES(1)")
    start = time.time()
    code, doc, err = locked.history(root)
    holder.execute("COMMIT")
    holder.close()
    check.eq("locked: exit status", code, 0)
    check.eq("locked: runs", len(doc["runs"]) if doc else None, 6)
    check.true("locked: said so", "without it" in err, err)
    check.true("locked: gave up waiting", time.time() - start < 60)


def TestUnreadable(check, cli, root, scratch):
    bad = os.path.join(scratch, "bad archive")
    shutil.copytree(os.path.join(root, "tests"), bad)
    open(os.path.join(bad, "broken.xls"), "wb").write(b"\xd0\xcf\x11\xe0 not really")
    open(os.path.join(bad, "notes.xls"), "wb").write(b"")
    os.remove(os.path.join(bad, "cfx-xls", "Run 1 -  Quantification Amplification Results.xls"))
    code, doc, err = cli.history(bad)
    check.eq("unreadable: exit status", code, 3)
    check.eq("unreadable: the others read", len(doc["runs"]), 2)
    listed = {os.path.relpath(u["path"], bad): u["reason"] for u in doc["unreadable"]}
    check.eq("unreadable: listed", sorted(listed), [
        "broken.xls", "cfx-xls/Run 1 -  Quantification Summary.xls", "notes.xls"])
    check.true("unreadable: partner's reason",
               "No Amplification Results workbook" in
               listed.get("cfx-xls/Run 1 -  Quantification Summary.xls", ""), listed)
    check.true("unreadable: on standard error", "broken.xls" in err, err)
    check.true("unreadable: counted", "3 could not be read" in err, err)


def TestBatch(check, cli, root, scratch):
    out = os.path.join(scratch, "out")
    code, _, err = cli.run("batch", root, "--out", out, "--csv", "--json")
    check.eq("batch: exit status", code, 0)
    names = sorted(os.path.relpath(os.path.join(d, f), out)
                   for d, _, fs in os.walk(out) for f in fs)
    check.eq("batch: files", names, sorted([
        "demo/7500/plate 2024-05-22.csv", "demo/7500/plate 2024-05-22.json",
        "demo/CFX96 2024-05-20/2024-05-20 SARS-CoV-2.csv",
        "demo/CFX96 2024-05-20/2024-05-20 SARS-CoV-2.json",
        "demo/CFX96 2024-05-21/2024-05-21 SARS-CoV-2.csv",
        "demo/CFX96 2024-05-21/2024-05-21 SARS-CoV-2.json",
        "tests/ab7500/run7500.csv", "tests/ab7500/run7500.json",
        "tests/cfx-xls/Run 1.csv", "tests/cfx-xls/Run 1.json",
        "tests/cfx-xlsx/Run 1.csv", "tests/cfx-xlsx/Run 1.json"]))
    run = os.path.join(root, "tests/ab7500/run7500.xls")
    _, want, _ = cli.run("open", "--instrument", "ab7500", run, index=False)
    check.eq("batch: the CSV open writes", open(os.path.join(out, "tests/ab7500/run7500.csv"),
                                                 newline="").read(), want)
    _, want, _ = cli.run("open", "--instrument", "ab7500", "--json", "-", run, index=False)
    check.eq("batch: the JSON open writes", open(os.path.join(out, "tests/ab7500/run7500.json"),
                                                  encoding="utf-8").read(), want)
    check.true("batch: summary", "6 written (12 files)" in err, err)

    code, _, err = cli.run("batch", root, "--out", out, "--csv", "--json")
    check.true("batch again: nothing written", code == 0 and "0 written" in err, err)
    later = time.time() + 60  # newer than the outputs just written
    os.utime(run, (later, later))
    code, _, err = cli.run("batch", root, "--out", out, "--csv", "--json")
    check.true("batch after a change: that run", code == 0 and "1 written (2 files)" in err, err)
    code, _, err = cli.run("batch", root, "--out", out, "--csv", "--force")
    check.true("batch --force: every run", code == 0 and "6 written (6 files)" in err, err)

    # Two workbooks of one run name in a folder: each output takes the whole file name.
    twins = os.path.join(scratch, "twins")
    os.makedirs(twins)
    for sub in ("cfx-xls", "cfx-xlsx"):
        for f in os.listdir(os.path.join(root, "tests", sub)):
            if f.endswith((".xls", ".xlsx")):
                shutil.copy(os.path.join(root, "tests", sub, f), twins)
    code, _, err = cli.run("batch", twins, "--out", os.path.join(scratch, "twins-out"), "--csv")
    check.eq("twins: exit status", code, 0)
    check.eq("twins: names", sorted(os.listdir(os.path.join(scratch, "twins-out"))), [
        "Run 1 -  Quantification Summary.xls.csv", "Run 1 -  Quantification Summary.xlsx.csv"])

    if "--pdf" in subprocess.run([cli.exe, "batch"], capture_output=True).stderr.decode():
        pdfOut = os.path.join(scratch, "pdf")
        code, _, err = cli.run("batch", os.path.join(root, "demo"), "--out", pdfOut, "--pdf")
        if "without the report painter" not in err:
            check.eq("batch --pdf: exit status", code, 0)
            pdf = os.path.join(pdfOut, "7500/plate 2024-05-22.pdf")
            check.true("batch --pdf: a PDF", os.path.exists(pdf) and
                       open(pdf, "rb").read(5) == b"%PDF-", err)


def TestUsage(check, cli, root, scratch):
    for args, want in [
            (["history"], 2), (["history", root, "--bogus"], 2), (["history", root, root], 2),
            (["history", root, "--csv", "-", "--json", "-"], 2),
            (["history", os.path.join(scratch, "nothing here")], 3),
            (["history", os.path.join(root, "tests/ab7500/run7500.xls")], 2),
            (["batch", root], 2), (["batch", root, "--out"], 2),
            (["batch", root, "--out", os.path.join(root, "outputs")], 2),
            (["batch", root, "--out", root], 2)]:
        code, _, err = cli.run(*args, index=False)
        check.eq("usage %r: exit status" % args[1:], code, want)
        check.true("usage %r: a message" % args[1:], err.strip() != "")
    check.true("usage: no outputs inside the archive", not os.path.exists(
        os.path.join(root, "outputs")))
    # Without --index the index lives in the data folder, here the scratch one.
    code, _, _ = cli.run("history", os.path.join(root, "demo"), index=False)
    check.eq("default index: exit status", code, 0)
    check.true("default index: in XDG_DATA_HOME", os.path.exists(
        os.path.join(scratch, "xdg", "veldra-viewer", "run-index.sqlite")))


# Quality control: an archive of AB runs whose PC RdRp Cqs are planted. Runs 0-19 alternate
# 28 +- 0.5 (the baseline: mean 28, SD 0.513); after them, in SDs of it: run 21 beyond +3
# (1-3s), 24 and 25 beyond +2 (2-2s), 27 beyond +2 and 28 beyond -2 (R-4s), 30-33 beyond +1
# (4-1s). Run 22's controls fail (its NC shows RdRp) and its PC is wild: never judged.
QC_PC_RDRP = [28.0 + (0.5 if i % 2 == 0 else -0.5) for i in range(20)] + [
    28.2, 30.0, 35.0, 27.8, 29.3, 29.3, 27.8, 29.3, 26.7, 28.2, 28.8, 28.8, 28.8, 28.8]
QC_PLANTED = {21: ["1-3s PC RdRp"], 25: ["2-2s PC RdRp"], 28: ["R-4s PC RdRp"],
              33: ["4-1s PC RdRp"]}
QC_FAILED = 22


def MakeQcArchive(source, root):
    sys.path.insert(0, os.path.join(source, "tools"))
    import make_run_fixtures as fixtures
    import datetime
    import random
    os.makedirs(root)
    day = datetime.date(2024, 6, 1)
    for i, rdrp in enumerate(QC_PC_RDRP):
        when = day + datetime.timedelta(days=i)
        plate = [("A1", "S%02d" % i, "unk", None, None, 28.5, ""),
                 ("A2", "NC", "nc", 30.0 if i == QC_FAILED else None, None,
                  28.0 + (0.2 if i % 2 else -0.2), ""),
                 ("A3", "PC", "pc", rdrp, 29.0 + (0.3 if i % 2 else -0.3),
                  29.5 + (0.2 if i % 2 else -0.2), "")]
        run = fixtures.BuildAbRun(plate, random.Random(i), "D:\\runs\\qc-%02d.eds" % i,
                                  "%s 10:00:00 AM MSK" % when.isoformat())
        fixtures.WriteAbXls(run, os.path.join(root, "qc-%02d.xls" % i))


def Flagged(doc):
    return {int(os.path.basename(r["path"])[3:5]): ["%s %s %s" % (v["rule"], v["control"],
                                                                   v["target"])
                                                     for v in r["qc"]["violations"]]
            for r in doc["runs"] if r["qc"]["violations"]}


def TestQualityControl(check, cli, source, scratch):
    root = os.path.join(scratch, "qc archive")
    MakeQcArchive(source, root)
    code, doc, err = cli.history(root)
    check.eq("qc: exit status", code, 0)
    check.eq("qc: runs in order", [os.path.basename(r["path"]) for r in doc["runs"]],
             ["qc-%02d.xls" % i for i in range(len(QC_PC_RDRP))])
    check.eq("qc: exactly the planted runs flagged", Flagged(doc), QC_PLANTED)
    failed = doc["runs"][QC_FAILED]["qc"]
    check.eq("qc: failed-control run", (failed["controlsFailed"], failed["violations"]),
             (True, []))
    check.eq("qc: others' controls passed",
             [i for i, r in enumerate(doc["runs"]) if r["qc"]["controlsFailed"]], [QC_FAILED])
    series = doc["qc"]["series"][0]
    check.eq("qc: series", [(s["control"], s["target"]) for s in doc["qc"]["series"]],
             [("PC", "RdRp"), ("PC", "E"), ("PC", "IC"), ("NC", "IC")])
    baseline = [r["controlCq"][1]["cq"]["RdRp"]["number"] for r in doc["runs"][:20]]
    check.eq("qc: baseline", (doc["qc"]["baselineStart"], doc["qc"]["baselineRuns"],
                              series["baselineCount"]), (None, 20, 20))
    check.true("qc: mean and SD of the baseline",
               abs(series["mean"] - statistics.mean(baseline)) < 1e-9 and
               abs(series["sd"] - statistics.stdev(baseline)) < 1e-9, series)

    code, out, _ = cli.run("history", root)
    table = list(csv.reader(io.StringIO(out, newline="")))
    check.eq("qc CSV: last column", table[0][-1], "qcViolations")
    check.eq("qc CSV: violations", {i: line[-1] for i, line in enumerate(table[1:]) if line[-1]},
             {i: "; ".join(v) for i, v in QC_PLANTED.items()})

    # A later baseline given by file name: the same runs flagged.
    code, doc, err = cli.history(root, "--baseline", "qc-05.xls", "--baseline-runs", "15")
    check.eq("qc --baseline: exit status", code, 0)
    check.eq("qc --baseline: start", os.path.basename(doc["qc"]["baselineStart"] or ""),
             "qc-05.xls")
    check.eq("qc --baseline: count", doc["qc"]["series"][0]["baselineCount"], 15)
    check.eq("qc --baseline: flagged", Flagged(doc), QC_PLANTED)

    # What the window keeps in the index: an exclusion and a baseline of its own.
    db = sqlite3.connect(cli.index)
    rootKey = os.path.abspath(root) + os.sep
    db.execute("INSERT INTO qc_exclusions VALUES(?, 'PC', 'RdRp', 'spilt')",
               (rootKey + "qc-21.xls",))
    db.execute("INSERT INTO qc_baselines VALUES(?, ?, 3)", (rootKey, rootKey + "qc-23.xls"))
    db.commit()
    db.close()
    code, doc, err = cli.history(root)
    check.eq("qc from the index: baseline", (os.path.basename(doc["qc"]["baselineStart"] or ""),
                                             doc["qc"]["baselineRuns"]), ("qc-23.xls", 3))
    check.eq("qc from the index: exclusion", doc["runs"][21]["qc"]["excluded"],
             [{"control": "PC", "target": "RdRp", "reason": "spilt"}])
    code, doc, err = cli.history(root, "--baseline-runs", "20", "--baseline", "qc-00.xls")
    check.eq("qc: options override the index", Flagged(doc),
             {k: v for k, v in QC_PLANTED.items() if k != 21})

    for args in (["--baseline-runs", "1"], ["--baseline-runs", "x"], ["--baseline-runs", "3.5"],
                 ["--baseline", "nothing.xls"], ["--baseline"]):
        code, _, err = cli.run("history", root, *args)
        check.eq("qc usage %r: exit status" % args, code, 2)
        check.true("qc usage %r: a message" % args, err.strip() != "")


def TestRealData(check, cli, shared):
    real = os.path.join(shared, "realdata")
    if not os.path.isdir(real):
        print("note: %s is absent; the real exports are not read" % real)
        return
    code, doc, err = cli.history(real)
    check.true("real exports: exit status 0 or 3", code in (0, 3), "%d %s" % (code, err))
    check.true("real exports: a document", doc is not None and doc["format"] == "veldra-history")
    if doc:
        print("real exports: %d runs, %d unreadable" % (len(doc["runs"]), len(doc["unreadable"])))


def main():
    cli, source, shared = sys.argv[1], sys.argv[2], sys.argv[3]
    check = Checker()
    with tempfile.TemporaryDirectory() as scratch:
        root = os.path.join(scratch, "archive")
        if not MakeArchive(source, root):
            if os.environ.get("VELDRA_REQUIRE_FIXTURES"):
                print("FAIL: the runs could not be made")
                return 1
            print("SKIP: the runs could not be made (python3 + xlwt + openpyxl)")
            return SKIP
        c = Cli(cli, scratch)
        TestHistory(check, c, root)
        TestIndexKeptAndUpdated(check, c, root)
        TestLockedAndShared(check, c, root, scratch)
        TestUnreadable(check, c, root, scratch)
        TestBatch(check, c, root, scratch)
        TestUsage(check, c, root, scratch)
        TestQualityControl(check, c, source, scratch)
        TestRealData(check, c, shared)
    print("%d failures" % check.failures)
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
