#!/usr/bin/python3
"""Tells how an .xlsx package names its parts, as far as a reader that looks ZIP
members up by their exact names (openpyxl) cares, and can write a copy with the
names that [Content_Types].xml gives (forward slashes, that case).

    xlsx_part_names.py FILE                 one line: what is odd, or "standard part names"
    xlsx_part_names.py FILE --copy OUT      also writes the repackaged copy OUT
"""

import re
import sys
import zipfile

CONTENT_TYPES = "[Content_Types].xml"


def Describe(names, canonical):
    odd = []
    if CONTENT_TYPES not in names:
        stored = [n for n in names if n.lower() == CONTENT_TYPES.lower()]
        odd.append("'%s' is stored as '%s'" % (CONTENT_TYPES, stored[0]) if stored
                   else "'%s' is missing" % CONTENT_TYPES)
    slashed = [n for n in names if "\\" in n]
    if slashed:
        odd.append("%d of %d part names use '\\' for '/' (e.g. '%s')"
                   % (len(slashed), len(names), slashed[0]))
    cased = [(n, canonical[n.replace("\\", "/").lower()]) for n in names
             if n.replace("\\", "/").lower() in canonical
             and n.replace("\\", "/") != canonical[n.replace("\\", "/").lower()]
             and n.lower() != CONTENT_TYPES.lower()]
    if cased:
        odd.append("'%s' differs in case from '/%s' in %s"
                   % (cased[0][0], cased[0][1], CONTENT_TYPES))
    return "; ".join(odd) if odd else "standard part names"


def main():
    path = sys.argv[1]
    with zipfile.ZipFile(path) as z:
        entries = [(i.filename, z.read(i)) for i in z.infolist()]
    names = [n for n, _ in entries]
    types = next((d for n, d in entries if n.lower() == CONTENT_TYPES.lower()), b"")
    canonical = {CONTENT_TYPES.lower(): CONTENT_TYPES}
    for name in re.findall(r'PartName="/([^"]+)"', types.decode("utf-8", "replace")):
        canonical[name.lower()] = name
    print(Describe(names, canonical))
    if len(sys.argv) == 4 and sys.argv[2] == "--copy":
        with zipfile.ZipFile(sys.argv[3], "w", zipfile.ZIP_DEFLATED) as z:
            for name, data in entries:
                plain = name.replace("\\", "/")
                z.writestr(canonical.get(plain.lower(), plain), data)


if __name__ == "__main__":
    main()
