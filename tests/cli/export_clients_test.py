"""The Excel export as other spreadsheet programs show it.

Usage: export_clients_test.py VELDRA_CLI SOURCE_DIR SHARED_DIR

Every run the fixture generator makes, and every AB export of the shared real
data, is opened with `veldra-cli open --csv --xls`; the workbook is converted
to CSV by LibreOffice (soffice --headless --convert-to csv) and by gnumeric
(ssconvert), which write each cell as it is shown, and every cell must show the
text of the list (the CSV export). `veldra-cli xls` rows are checked the same
way. Exit 77 (skipped) when neither program is installed.
"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77

# Texts that a client would show otherwise as values (dates, logical values,
# leading zeros, long numbers) beside numbers and dates that stay values. A
# 10-digit number is one too, which gnumeric shows as 2.41E+09 in a column of
# the default width: veldra-cli xls has no list whose widths it could take.
XLS_ROWS = [
    ["No", "Sample", "Cq", "When", "Flag", "Code"],
    ["1", "240520", "25.40", "2024-03-15", "TRUE", "00123"],
    ["2", "12345678901234567890", "N/A", "2024-03-15 14:22", "false", "1e5"],
    ["3", "S-1", "36.00", "09:05", "FALSE", "+7"],
]


def Rows(path, encoding="utf-8"):
    with open(path, newline="", encoding=encoding, errors="replace") as f:
        rows = [list(r) for r in csv.reader(f)]
    # Trailing empty cells and rows are not written by every program.
    for r in rows:
        while r and r[-1] == "":
            r.pop()
    while rows and not rows[-1]:
        rows.pop()
    return rows


def Differences(want, got):
    out = []
    for r in range(max(len(want), len(got))):
        a = want[r] if r < len(want) else []
        b = got[r] if r < len(got) else []
        for c in range(max(len(a), len(b))):
            x = a[c] if c < len(a) else ""
            y = b[c] if c < len(b) else ""
            if x != y:
                out.append("row %d column %d: list %r, shown %r" % (r + 1, c + 1, x, y))
    return out


def Convert(tools, workbooks, scratch):
    """CSV files of each workbook's first sheet: {workbook: {tool name: csv path}}."""
    out = {xls: {} for xls in workbooks}
    if "soffice" in tools:
        outdir = os.path.join(scratch, "lo")
        profile = os.path.join(scratch, "lo-profile")
        # One start for all of them. UTF-8 (76), comma, quote, cell contents as shown.
        subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                        "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true",
                        "--outdir", outdir] + workbooks, capture_output=True, timeout=300)
        for xls in workbooks:
            out[xls]["LibreOffice"] = os.path.join(
                outdir, os.path.splitext(os.path.basename(xls))[0] + ".csv")
    if "ssconvert" in tools:
        for xls in workbooks:
            target = xls + ".gnumeric.csv"
            # The text assistant's exporter writes cells as shown (format=preserve).
            subprocess.run(["ssconvert", "--export-type=Gnumeric_stf:stf_assistant",
                            "-O", "separator=, format=preserve", xls, target],
                           capture_output=True, timeout=120)
            out[xls]["gnumeric"] = target
    return out


def main():
    cli, source, shared = sys.argv[1], sys.argv[2], sys.argv[3]
    tools = [t for t in ("soffice", "ssconvert") if shutil.which(t)]
    if not tools:
        print("SKIP: neither LibreOffice (soffice) nor gnumeric (ssconvert) is installed")
        return SKIP
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        fixtures = os.path.join(scratch, "fixtures")
        demo = os.path.join(scratch, "demo")
        generator = os.path.join(source, "tools/make_run_fixtures.py")
        for out, extra in ((fixtures, []), (demo, ["--demo"])):
            made = subprocess.run(["/usr/bin/python3", generator, out] + extra,
                                  capture_output=True)
            if made.returncode != 0:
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
                runs += [("ab7500", os.path.join(full, f)) for f in sorted(os.listdir(full))
                         if f.endswith(".xls")]
        real = os.path.join(shared, "realdata")
        for folder in ("steponeplus", "quantstudio", "quantstudio-resaved"):
            path = os.path.join(real, folder)
            if os.path.isdir(path):
                runs += [("ab7500", os.path.join(path, f)) for f in sorted(os.listdir(path))
                         if f.endswith(".xls")]

        cases = []  # (name, the list's rows, the exported workbook)
        for i, (instrument, path) in enumerate(runs):
            listCsv = os.path.join(scratch, "list%d.csv" % i)
            xls = os.path.join(scratch, "export%d.xls" % i)
            done = subprocess.run([cli, "open", "--instrument", instrument, "--csv", listCsv,
                                   "--xls", xls, path], capture_output=True)
            if done.returncode != 0:
                failures += 1
                print("FAIL %s: veldra-cli open ended with %d: %s"
                      % (path, done.returncode, done.stderr.decode(errors="replace")))
                continue
            cases.append((os.path.basename(path), Rows(listCsv), xls))

        # veldra-cli xls: numbers and dates as values, every other text as text.
        rowsFile = os.path.join(scratch, "rows.txt")
        with open(rowsFile, "w", encoding="utf-8") as f:
            f.write("".join("\t".join(r) + "\n" for r in XLS_ROWS))
        xls = os.path.join(scratch, "rows.xls")
        with open(rowsFile, "rb") as stdin:
            done = subprocess.run([cli, "xls", xls], stdin=stdin, capture_output=True)
        if done.returncode != 0:
            failures += 1
            print("FAIL veldra-cli xls: %s" % done.stderr.decode(errors="replace"))
        else:
            cases.append(("veldra-cli xls", XLS_ROWS, xls))

        converted = Convert(tools, [xls for _, _, xls in cases], scratch)
        cells = 0
        for name, want, xls in cases:
            for tool, shown in converted[xls].items():
                if not os.path.exists(shown):
                    failures += 1
                    print("FAIL %s: %s wrote no CSV" % (name, tool))
                    continue
                diff = Differences(want, Rows(shown))
                cells += sum(len(r) for r in want)
                if diff:
                    failures += 1
                    print("FAIL %s as %s shows it:\n  %s" % (name, tool, "\n  ".join(diff[:10])))
        print("checked %d workbooks with %s, %d cells" % (len(cases), " and ".join(tools), cells))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
