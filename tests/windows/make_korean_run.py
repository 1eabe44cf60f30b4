#!/usr/bin/python3
"""Copies a CFX96 run folder to a Korean-named folder, with Korean file names
and Korean sample names, for the tests of the Windows build in code page 949.

    make_korean_run.py CFX_RUN_FOLDER OUT_PARENT      prints the new folder's path
"""

import os
import re
import sys
import zipfile

SAMPLE = re.compile(rb">(\d{6})(\d{4})<")  # the demonstration runs' sample numbers


def main():
    source, parent = sys.argv[1], sys.argv[2]
    target = os.path.join(parent, "검체 결과 2024")
    os.makedirs(target, exist_ok=True)
    for name in sorted(os.listdir(source)):
        if not name.endswith(".xlsx"):
            continue
        suffix = name[name.index(" -  "):]
        with zipfile.ZipFile(os.path.join(source, name)) as zin, \
                zipfile.ZipFile(os.path.join(target, "한국 검사" + suffix), "w",
                                zipfile.ZIP_DEFLATED) as zout:
            for info in zin.infolist():
                data = zin.read(info.filename)
                if info.filename.lower().endswith("sharedstrings.xml"):
                    data = SAMPLE.sub(lambda m: ">환자".encode() + m.group(2) + b"<", data)
                zout.writestr(info, data)
    print(target)


if __name__ == "__main__":
    main()
