#!/usr/bin/python3
"""veldra-cli open --json, read back with the json module and checked field by
field against the CSV the same command writes for the same run.

    run_json_test.py VELDRA_CLI SOURCE_DIR

Opens the test fixture runs and the demonstration runs (made by
tools/make_run_fixtures.py in a scratch folder). Exits 77 (skipped)
when the runs cannot be made, unless VELDRA_REQUIRE_FIXTURES is set.
"""

import csv
import io
import json
import os
import subprocess
import sys
import tempfile

SKIP = 77
CUTOFFS = {"RdRp": 36.0, "E": 36.0, "IC": 32.0}
HEADERS = ["No", "Barcode", "ID", "Name", "Well", "Sample", "Cont/Task", "RdRp", "E", "IC",
           "Result", "Comment"]


CURVE_WORDS = ("ok", "cq-without-rise", "rise-without-cq", "no-curve")


def Number(text):
    """The Cq as a number, as the program reads it: a whole decimal number."""
    t = text.strip(" \t")
    if not t or any(c not in "0123456789.+-eE" for c in t):
        return None
    try:
        return float(t)
    except ValueError:
        return None


def RowClass(family, sample, content):
    if family == "cfx96":
        return {"Unkn": "sample", "Neg Ctrl": "negative control",
                "Pos Ctrl": "positive control"}.get(content, "other")
    head = (sample + content)[:2]
    return {"NC": "negative control", "PC": "positive control"}.get(head, "sample")


def Verdict(rowClass, r, e, i):
    """The rule table, from the three tests."""
    if rowClass == "sample":
        if r and e:
            return "Positive"
        if i:
            return "Inconclusive" if (r or e) else "Negative"
        return "Invalid"
    if rowClass == "negative control":
        return "Valid" if (not r and not e and i) else "Invalid"
    if rowClass == "positive control":
        return "Valid" if (r and e and i) else "Invalid"
    return ""


class Checker:
    def __init__(self):
        self.failures = 0

    def eq(self, where, got, want):
        if got != want:
            self.failures += 1
            print("FAIL %s: got %r, want %r" % (where, got, want))

    def true(self, where, cond):
        if not cond:
            self.failures += 1
            print("FAIL %s" % where)


def CheckRun(check, cli, instrument, path, scratch):
    name = os.path.basename(path.rstrip("/"))
    csvPath = os.path.join(scratch, "out.csv")
    proc = subprocess.run([cli, "open", "--instrument", instrument, "--csv", csvPath, "--json",
                           "-", path], capture_output=True)
    check.eq(name + ": exit status", proc.returncode, 0)
    if proc.returncode != 0:
        print(proc.stderr.decode(errors="replace"))
        return
    doc = json.loads(proc.stdout.decode("utf-8"))
    with open(csvPath, newline="", encoding="utf-8") as f:
        table = list(csv.reader(io.StringIO(f.read())))
    check.eq(name + ": CSV header", table[0], HEADERS)
    csvRows = [r for r in table[1:] if r[4] or r[0]]

    check.eq(name + ": format", (doc["format"], doc["version"]), ("veldra-run", 1))
    run = doc["run"]
    # The workbook the results were read from: a folder's Summary, or the file given.
    if os.path.isdir(path):
        check.eq(name + ": path's folder", os.path.dirname(run["path"]), path.rstrip("/"))
        check.true(name + ": path names the Summary",
                   "Quantification Summary.xls" in os.path.basename(run["path"]))
    else:
        check.eq(name + ": path", run["path"], path)
    check.true(name + ": file name", run["fileName"] != "")
    family = run["family"]
    check.eq(name + ": family", family, "cfx96" if instrument == "cfx96" else "ab7500")
    check.eq(name + ": instrument", run["instrument"],
             {"cfx96": "CFX 96", "ab7500": "AB 7500", "ab7500fast": "AB Fast 7500"}[instrument])

    rows = doc["rows"]
    check.eq(name + ": row count", len(rows), len(csvRows))
    counts = {"Positive": 0, "Negative": 0, "Inconclusive": 0, "Invalid": 0}
    controls = {"negative control": 0, "positive control": 0}
    failed = []
    for row, c in zip(rows, csvRows):
        at = "%s row %s" % (name, c[0])
        check.eq(at + ": No", row["no"], int(c[0]))
        check.eq(at + ": Well", row["well"], c[4])
        check.eq(at + ": Sample", row["sample"], c[5])
        check.eq(at + ": Cont/Task", row["contentTask"], c[6])
        check.eq(at + ": Result", row["result"], c[10])
        check.eq(at + ": Comment", row["comment"], c[11])
        rc = RowClass(family, c[5], c[6])
        check.eq(at + ": row class", row["rowClass"], rc)
        tests = []
        explained = row["explanation"]["targets"]
        check.eq(at + ": targets", [t["target"] for t in explained], ["RdRp", "E", "IC"])
        for k, (target, text) in enumerate(zip(["RdRp", "E", "IC"], c[7:10])):
            cq = row["cq"][target]
            check.eq(at + " " + target + " text", cq["text"], text)
            check.eq(at + " " + target + " number", cq["number"], Number(text))
            t = explained[k]
            check.eq(at + " " + target + " cut-off", t["cutoff"], CUTOFFS[target])
            # An interpreted row's empty cell held no number: "N/A".
            check.eq(at + " " + target + " explained Cq", t["cq"],
                     text if text or not (c[10] or rc == "other") else "N/A")
            n = Number(t["cq"])
            want = n is not None and n <= CUTOFFS[target]
            check.eq(at + " " + target + " detected", t["atOrUnder"], want)
            tests.append(t["atOrUnder"])
            # The curve check: one of its four words with a sentence naming the target; a
            # marked check's sentence closes the explanation text.
            curve = row["curves"][target]
            check.true(at + " " + target + " curve check " + curve["check"],
                       curve["check"] in CURVE_WORDS)
            check.true(at + " " + target + " curve reason", curve["reason"].startswith(target))
            if curve["check"] in ("cq-without-rise", "rise-without-cq") or (
                    curve["check"] == "no-curve" and Number(text) is not None):
                check.true(at + " " + target + " curve reason in the explanation",
                           ("\n" + curve["reason"]) in row["explanation"]["text"])
        rule = row["explanation"]["rule"]
        if c[10] or rc == "other":
            check.eq(at + ": verdict of the explained tests", Verdict(rc, *tests), c[10])
            check.true(at + ": rule " + rule, rule != "none")
        else:
            check.eq(at + ": rule of a row without a Result", rule, "none")
        check.true(at + ": explanation text", row["explanation"]["text"].startswith("RdRp"))
        if rc == "sample" and c[10] in counts:
            counts[c[10]] += 1
        if rc in controls:
            controls[rc] += 1
            if c[10] != "Valid":
                failed.append({"sample": c[5] or ("NC" if rc == "negative control" else "PC"),
                               "well": c[4]})

    want = {"wells": len(csvRows), "positive": counts["Positive"],
            "negative": counts["Negative"], "inconclusive": counts["Inconclusive"],
            "invalid": counts["Invalid"], "negativeControls": controls["negative control"],
            "positiveControls": controls["positive control"]}
    check.eq(name + ": counts", doc["counts"], want)
    passed = not failed and all(controls.values())
    check.eq(name + ": controls passed", doc["controls"]["passed"], passed)
    check.eq(name + ": failed controls", doc["controls"]["failed"], failed)
    if passed:
        check.eq(name + ": sentence", doc["controls"]["sentence"], "Controls passed")
    else:
        for f in failed:
            check.true(name + ": sentence names " + f["well"],
                       (f["sample"] + " at " + f["well"]) in doc["controls"]["sentence"])

    # The counts the fixture generator expects, where it wrote them.
    expected = os.path.join(path if os.path.isdir(path) else os.path.dirname(path),
                            "expected-counts.txt")
    if os.path.exists(expected):
        with open(expected, encoding="utf-8") as f:
            lines = dict(l.split(": ", 1) for l in f.read().splitlines() if ": " in l)
        check.eq(name + ": Positive as expected", doc["counts"]["positive"], int(lines["Positive"]))
        check.eq(name + ": Negative as expected", doc["counts"]["negative"], int(lines["Negative"]))
    print("checked %s: %d rows" % (name, len(rows)))


def main():
    cli, source = sys.argv[1], sys.argv[2]
    generator = os.path.join(source, "tools/make_run_fixtures.py")
    check = Checker()
    with tempfile.TemporaryDirectory() as scratch:
        fixtures = os.path.join(scratch, "fixtures")
        demo = os.path.join(scratch, "demo")
        for out, extra in ((fixtures, []), (demo, ["--demo"])):
            made = subprocess.run(["/usr/bin/python3", generator, out] + extra,
                                  capture_output=True)
            if made.returncode != 0:
                print(made.stderr.decode(errors="replace"))
                if os.environ.get("VELDRA_REQUIRE_FIXTURES"):
                    print("FAIL: the runs could not be made")
                    return 1
                print("SKIP: the runs could not be made (python3 + xlwt + openpyxl)")
                return SKIP
        runs = [("cfx96", os.path.join(fixtures, "cfx-xlsx")),
                ("cfx96", os.path.join(fixtures, "cfx-xls")),
                ("ab7500", os.path.join(fixtures, "ab7500", "run7500.xls"))]
        for entry in sorted(os.listdir(demo)):
            full = os.path.join(demo, entry)
            if entry.startswith("CFX96"):
                runs.append(("cfx96", full))
            else:
                for f in sorted(os.listdir(full)):
                    if f.endswith(".xls"):
                        runs.append(("ab7500fast" if "Fast" in f else "ab7500",
                                     os.path.join(full, f)))
        check.true("demonstration runs found", len(runs) >= 6)
        for instrument, path in runs:
            CheckRun(check, cli, instrument, path, scratch)
    if check.failures:
        print("%d failures" % check.failures)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
