#!/usr/bin/python3
"""Prints how many tests skipped and why, from CTest's JUnit reports.

    skip_report.py REPORT.xml [REPORT.xml ...]
"""
import collections
import re
import sys
import xml.etree.ElementTree as ElementTree


def reason_of(case):
    out = case.findtext("system-out") or ""
    # GoogleTest: "file:line: Skipped" and the reason on the next line.
    match = re.search(r"Skipped\s*\n(.+)", out)
    if match:
        return match.group(1).strip()
    # Qt Test: "SKIP   : Test::case() reason".
    match = re.search(r"SKIP\s*:\s*\S+\s+(.+)", out)
    if match:
        return match.group(1).strip()
    skipped = case.find("skipped")
    if skipped is not None and skipped.get("message"):
        return skipped.get("message")
    return "no reason given"


def main(paths):
    reasons = collections.Counter()
    total = 0
    for path in paths:
        try:
            root = ElementTree.parse(path).getroot()
        except (OSError, ElementTree.ParseError):
            continue
        for case in root.iter("testcase"):
            out = case.findtext("system-out") or ""
            status = case.get("status", "")
            if status in ("notrun", "skipped") or case.find("skipped") is not None or (
                    "[  SKIPPED ]" in out and "[  PASSED  ] 0 tests" in out) or (
                    re.search(r"^SKIP\s*:", out, re.M) and "Totals:" in out and
                    re.search(r"Totals: 0 passed", out)):
                total += 1
                reasons[reason_of(case)] += 1
    print(f"Skipped tests: {total}")
    for reason, count in reasons.most_common():
        print(f"  {count:3d}  {reason}")


if __name__ == "__main__":
    main(sys.argv[1:])
