#!/usr/bin/python3
"""Times one Python reader on workbook files inside this process (start-up and
imports are not counted): one warm-up, then RUNS timed passes; prints one JSON
line {"reader", "version", "median_ms", "times_ms", "cells"} or, when the reader
cannot open a file, {"reader", "version", "refused"}.

    read_python.py xlrd|openpyxl [--runs N] [--sheet NAME]... FILE...

A pass opens every FILE and reads every cell of every sheet, or of the sheets
named by --sheet only. "cells" counts the cells with a non-empty value.
  xlrd    : open_workbook (on_demand when sheets are named) + every cell's raw value
  openpyxl: load_workbook(read_only=True) + iter_rows(values_only=True)
"""

import argparse
import json
import statistics
import sys
import time
import warnings


def xlrd_pass(paths, sheets):
    import xlrd
    cells = 0
    for path in paths:
        book = xlrd.open_workbook(path, on_demand=bool(sheets))
        chosen = [book.sheet_by_name(n) for n in sheets] if sheets else book.sheets()
        for sheet in chosen:
            for r in range(sheet.nrows):
                for v in sheet.row_values(r):
                    if v != "":
                        cells += 1
        book.release_resources()
    return cells


def openpyxl_pass(paths, sheets):
    import openpyxl
    cells = 0
    for path in paths:
        book = openpyxl.load_workbook(path, read_only=True)
        chosen = [book[n] for n in sheets] if sheets else book.worksheets
        for sheet in chosen:
            for row in sheet.iter_rows(values_only=True):
                for v in row:
                    if v is not None and v != "":
                        cells += 1
        book.close()
    return cells


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("reader", choices=["xlrd", "openpyxl"])
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--sheet", action="append", default=[])
    ap.add_argument("files", nargs="+")
    args = ap.parse_args()
    warnings.simplefilter("ignore")
    if args.reader == "xlrd":
        import xlrd
        version, one = xlrd.__VERSION__, xlrd_pass
    else:
        import openpyxl
        version, one = openpyxl.__version__, openpyxl_pass
    out = {"reader": args.reader, "version": version}
    try:
        cells = one(args.files, args.sheet)  # warm-up: file cache, lazy imports
    except Exception as e:  # the reader's own refusal, reported as such
        out["refused"] = "%s: %s" % (type(e).__name__, str(e).strip("\"'"))
        print(json.dumps(out))
        return
    times = []
    for _ in range(args.runs):
        t = time.perf_counter()
        one(args.files, args.sheet)
        times.append((time.perf_counter() - t) * 1000.0)
    out.update(median_ms=statistics.median(times), times_ms=times, cells=cells)
    print(json.dumps(out))


if __name__ == "__main__":
    sys.exit(main())
