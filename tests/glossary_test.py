#!/usr/bin/python3
"""Every handler the main window declares has its row in docs/glossary.md, and
every file the glossary names for a handler exists."""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
header = (root / "src/app/shell/MainWindow.h").read_text(encoding="utf-8")
glossary = (root / "docs/glossary.md").read_text(encoding="utf-8")

# A handler: a component's name and an event (N4Click, shtv1DblClick,
# gdIfGetCellColor, ...), or the show sequence.
handler = re.compile(
    r"^\s*(?:void|bool|std::optional<Color>|Qt::Alignment)\s+"
    r"((?:\w+(?:Click|DblClick|Change|MouseUp|ClickCell|SelectionChanged|Copy))|gdIfGet\w+|FormShow)\s*\(",
    re.M)
declared = sorted(set(handler.findall(header)))

# The first column of the glossary's handler table.
table = glossary.split("## Handlers of `TF_MAIN`", 1)
if len(table) != 2:
    sys.exit("docs/glossary.md has no handler table")
rows = {}
for line in table[1].splitlines():
    cells = [c.strip() for c in line.strip().strip("|").split("|")]
    if len(cells) < 3 or not cells[0].startswith("`"):
        continue
    for name in re.findall(r"`(\w+)`", cells[0]):
        rows[name] = cells[2].strip("`")

failures = [f"{name}: no row in docs/glossary.md" for name in declared if name not in rows]
failures += [f"{name}: the glossary names {path}, which does not exist"
             for name, path in rows.items() if not (root / path).exists()]
failures += [f"{name}: in the glossary but not declared by TF_MAIN"
             for name in rows if name not in declared]
if not declared:
    failures.append("no handler found in MainWindow.h")
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
