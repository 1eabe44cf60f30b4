#!/usr/bin/python3
"""The manual page packaging/veldra-cli.1 against the program it describes.

    manual_page_test.py VELDRA_CLI SOURCE_DIR

Every option that the usage texts of `veldra-cli open`, `history` and `batch`
name is documented on the page, and every page its SEE ALSO names as "name(N)" is one the package
installs.
"""

import glob
import os
import re
import subprocess
import sys


def main():
    cli, source = sys.argv[1], sys.argv[2]
    page = open(os.path.join(source, "packaging", "veldra-cli.1"), encoding="utf-8").read()
    text = page.replace("\\-", "-")
    failures = []
    options = set()
    for command in ("open", "history", "batch"):
        usage = subprocess.run([cli, command], capture_output=True, text=True).stderr
        found = set(re.findall(r"--[a-z]+", usage))
        if not found:
            failures.append("veldra-cli %s printed no usage text" % command)
        options |= found
    options = sorted(options)
    for option in options:
        if option not in text:
            failures.append("the page does not mention " + option)
        # Each option is in the synopsis and described.
        elif text.count(option) < 2:
            failures.append(option + " is in the synopsis but not described")

    installed = {os.path.basename(p) for p in glob.glob(os.path.join(source, "packaging", "*.[1-8]"))}
    see_also = text.split(".SH SEE ALSO", 1)[1] if ".SH SEE ALSO" in text else ""
    see_also = see_also.split("\n.SH ", 1)[0]
    for name, section in re.findall(r"\.BR\s+(\S+)\s+\((\d)\)", see_also):
        if "%s.%s" % (name, section) not in installed:
            failures.append("SEE ALSO names %s(%s), a page that is not installed" % (name, section))

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
