#!/usr/bin/python3
"""veldra-cli.exe under Wine against the Linux veldra-cli, run by run.

    compare_cli.py LINUX_CLI WINDOWS_CLI INSTRUMENT:PATH...

Each run is opened by both programs with --csv, --json and --xls. The CSV of the
Windows program is in the ANSI code page (949 under LC_ALL=ko_KR.UTF-8), the
Linux one in UTF-8: they are compared as text. The JSON documents are compared
as data, after the Windows paths (Z:\\...) are written back as Linux paths; the
Excel exports (BIFF8, whose texts are UTF-16) byte for byte.
Prints one line per run and ends with 1 when any run differs.
"""

import json
import os
import subprocess
import sys
import tempfile


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def linux_paths(value):
    """The document with every Z:\\ path of the Windows program as a Linux path."""
    if isinstance(value, dict):
        return {k: linux_paths(v) for k, v in value.items()}
    if isinstance(value, list):
        return [linux_paths(v) for v in value]
    if isinstance(value, str) and value.startswith("Z:\\"):
        return value[2:].replace("\\", "/")
    return value


def first_difference(a, b, where="$"):
    if type(a) is not type(b):
        return "%s: %r vs %r" % (where, a, b)
    if isinstance(a, dict):
        for k in sorted(set(a) | set(b)):
            if k not in a or k not in b:
                return "%s.%s: present on one side only" % (where, k)
            d = first_difference(a[k], b[k], "%s.%s" % (where, k))
            if d:
                return d
        return None
    if isinstance(a, list):
        if len(a) != len(b):
            return "%s: %d vs %d items" % (where, len(a), len(b))
        for i, (x, y) in enumerate(zip(a, b)):
            d = first_difference(x, y, "%s[%d]" % (where, i))
            if d:
                return d
        return None
    return None if a == b else "%s: %r vs %r" % (where, a, b)


def run(command):
    done = subprocess.run(command, capture_output=True)
    return done.returncode, done.stderr.decode("utf-8", errors="replace").strip()


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    linux_cli, windows_cli = sys.argv[1], sys.argv[2]
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        for i, named in enumerate(sys.argv[3:]):
            instrument, path = named.split(":", 1)
            path = os.path.abspath(path)  # both programs get the same path
            name = os.path.basename(path.rstrip("/"))
            lin = [os.path.join(scratch, "linux%d.%s" % (i, ext)) for ext in ("csv", "json", "xls")]
            win = [os.path.join(scratch, "windows%d.%s" % (i, ext)) for ext in ("csv", "json", "xls")]
            lrc, lerr = run([linux_cli, "open", "--instrument", instrument,
                             "--csv", lin[0], "--json", lin[1], "--xls", lin[2], path])
            wrc, werr = run(["wine", windows_cli, "open", "--instrument", instrument,
                             "--csv", windows_path(win[0]), "--json", windows_path(win[1]),
                             "--xls", windows_path(win[2]), windows_path(path)])
            problem = None
            if lrc != wrc:
                problem = "exit status %d on Linux, %d on Windows (%s)" % (lrc, wrc, werr or lerr)
            elif lrc == 0:
                with open(lin[0], "rb") as f:
                    lcsv = f.read().decode("utf-8")
                with open(win[0], "rb") as f:
                    wcsv = f.read().decode("cp949")
                with open(lin[1], encoding="utf-8") as f:
                    ljson = json.load(f)
                with open(win[1], encoding="utf-8") as f:
                    wjson = linux_paths(json.load(f))
                with open(lin[2], "rb") as f:
                    lxls = f.read()
                with open(win[2], "rb") as f:
                    wxls = f.read()
                if lcsv != wcsv:
                    lines = [(a, b) for a, b in zip(lcsv.splitlines(), wcsv.splitlines()) if a != b]
                    problem = "CSV differs: %r" % (lines[:1] or "in its line ends or count")
                elif lxls != wxls:
                    problem = "the Excel exports differ (%d and %d bytes)" % (len(lxls), len(wxls))
                else:
                    problem = first_difference(ljson, wjson)
                    if problem:
                        problem = "JSON differs at " + problem
            if problem:
                failures += 1
                print("FAIL %s: %s" % (name, problem))
            else:
                print("same %s (%s, exit %d)" % (name, instrument, lrc))
    print("%d runs, %d differ" % (len(sys.argv) - 3, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
