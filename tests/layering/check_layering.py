#!/usr/bin/env python3
"""The layering of the libraries, checked: every #include "..." of the program's folders
and every link between their libraries (as the build lists them) against the table of
allowed edges below, Qt's headers only where Qt belongs, and the picture in
docs/architecture.md against the links the build has.

    check_layering.py SOURCE_DIR LINKS_FILE           check; exit 1 naming each fault
    check_layering.py SOURCE_DIR LINKS_FILE --write   also redraw the picture in the doc
    check_layering.py SOURCE_DIR LINKS_FILE --partial the build lacks a front end (no Qt,
                                                      no Python): leave the picture be
"""

import pathlib
import re
import sys

# Lowest first. A folder may use its own files and those of any folder in a lower row;
# folders in one row may not use each other (no front end builds on another).
LAYERS = [
    ["core"],
    ["engine", "stations"],
    ["picks"],
    ["display", "gridfile"],
    ["session"],
    ["report"],
    ["app", "cli", "python"],
]
RANK = {folder: rank for rank, row in enumerate(LAYERS) for folder in row}
# Anything may be used by these; they are used by nothing.
USERS_OF_ANYTHING = ["tests", "bench"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
QT_INCLUDE = re.compile(r"^\s*#\s*include\s*<(Q[A-Za-z]*|Qt[A-Za-z]+/[^>]*)>", re.M)
PICTURE_START = "<!-- the layering, drawn from the build's links by tests/layering/check_layering.py -->"
PICTURE_END = "<!-- end of the layering -->"


def allowed(user, used):
    if user == used:
        return True
    return used in RANK and user in RANK and RANK[used] < RANK[user]


def may_include_qt(path):
    folder = path.parts[0]
    return folder == "app" or (folder in ("display", "cli") and path.name.startswith("qt_"))


def include_faults(source):
    faults = []
    for folder in RANK:
        for path in sorted((source / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            relative = path.relative_to(source)
            text = path.read_text(errors="replace")
            for included in INCLUDE.findall(text):
                used = included.split("/")[0]
                if "/" not in included or not (source / included).exists():
                    faults.append(f"{relative}: #include \"{included}\" names no file from the "
                                  "project root")
                elif not allowed(folder, used):
                    faults.append(f"{relative}: {folder}/ may not include {included}")
            if QT_INCLUDE.search(text) and not may_include_qt(relative):
                faults.append(f"{relative}: includes Qt, which only app/ and the qt_* files of "
                              "display/ and cli/ may")
    return faults


def read_links(links_file):
    """(folder, target, [(folder, target), ...]) per library or program of the build."""
    links = []
    for line in pathlib.Path(links_file).read_text().splitlines():
        folder, target, *uses = line.split()
        links.append((folder, target, [tuple(u.split(":", 1)) for u in uses]))
    return links


def link_faults(links):
    faults = []
    for folder, target, uses in links:
        for used_folder, used in uses:
            if used_folder in USERS_OF_ANYTHING or not allowed(folder, used_folder):
                faults.append(f"{target} ({folder}/) may not link {used} ({used_folder}/)")
    return faults


def picture(links):
    """The links between folders as a Mermaid flowchart, the lowest folder at the bottom."""
    edges = sorted({(folder, used_folder) for folder, _, uses in links
                    for used_folder, _ in uses if used_folder != folder},
                   key=lambda e: (-RANK[e[0]], e[0], -RANK[e[1]], e[1]))
    return "\n".join(["```mermaid", "flowchart BT"] + [f"  {user} --> {used}" for user, used in edges]
                     + ["```"])


def picture_fault(doc, drawn, write):
    text = doc.read_text()
    start, end = text.find(PICTURE_START), text.find(PICTURE_END)
    if start < 0 or end < start:
        return [f"{doc}: the layering's markers are missing"]
    current = text[start + len(PICTURE_START):end].strip("\n")
    if current == drawn:
        return []
    if write:
        doc.write_text(text[:start + len(PICTURE_START)] + "\n" + drawn + "\n" + text[end:])
        return []
    return [f"{doc}: the picture of the layering is not the build's; redraw it with "
            f"{pathlib.Path(__file__).name} SOURCE_DIR LINKS_FILE --write"]


def main(argv):
    source, links_file = pathlib.Path(argv[1]), argv[2]
    write = "--write" in argv[3:]
    links = read_links(links_file)
    faults = include_faults(source) + link_faults(links)
    if "--partial" not in argv[3:]:
        faults += picture_fault(source / "docs" / "architecture.md", picture(links), write)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
