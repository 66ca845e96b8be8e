#!/usr/bin/env python3
"""The layering check on small trees: each kind of fault it must name, and what it must
let pass."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_layering  # noqa: E402

# (file, its text, the fault named, or None when the tree is to pass)
CASES = [
    ("engine/a.cpp", '#include "core/base.h"\n#include "engine/a.h"\n', None),
    ("report/a.cpp", '#include "picks/p.h"\n#include "session/s.h"\n', None),
    ("engine/b.cpp", '#include "report/r.h"\n', "engine/ may not include report/r.h"),
    ("display/b.cpp", '#include "gridfile/g.h"\n', "display/ may not include gridfile/g.h"),
    ("python/b.cpp", '#include "cli/c.h"\n', "python/ may not include cli/c.h"),
    ("core/b.cpp", '#include "a.h"\n', 'core/b.cpp: #include "a.h" names no file'),
    ("core/b.cpp", '#include "core/missing.h"\n', "names no file"),
    ("engine/b.cpp", "#include <QString>\n", "includes Qt"),
    ("display/qt_b.cpp", "#include <QImage>\n", None),
    ("app/b.cpp", '#include <QtWidgets/QWidget>\n#include "cli/c.h"\n', "app/ may not include cli/c.h"),
    ("tests/b.cpp", '#include "app/x.h"\n', None),
]


def tree(root, path, text):
    for name in ["core/base.h", "engine/a.h", "picks/p.h", "session/s.h", "report/r.h",
                 "gridfile/g.h", "cli/c.h", "app/x.h", "core/a.h"]:
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text("")
    (root / path).parent.mkdir(parents=True, exist_ok=True)
    (root / path).write_text(text)


class Includes(unittest.TestCase):
    def test_cases(self):
        for path, text, fault in CASES:
            with self.subTest(path=path, text=text), tempfile.TemporaryDirectory() as d:
                root = pathlib.Path(d)
                tree(root, path, text)
                faults = check_layering.include_faults(root)
                if fault is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(fault, faults[0])


class Links(unittest.TestCase):
    def test_a_link_up_or_across_a_row_or_to_a_test_is_named(self):
        links = [
            ("report", "quilmar_report", [("session", "quilmar_session")]),
            ("engine", "quilmar_engine", [("picks", "quilmar_picks")]),
            ("python", "py", [("cli", "quilmar_batch")]),
            ("cli", "quilmar_batch", [("tests", "support")]),
        ]
        faults = check_layering.link_faults(links)
        self.assertEqual(len(faults), 3, faults)
        self.assertIn("quilmar_engine (engine/) may not link quilmar_picks", faults[0])
        self.assertIn("py (python/) may not link quilmar_batch", faults[1])
        self.assertIn("may not link support (tests/)", faults[2])


class Picture(unittest.TestCase):
    def test_a_stale_picture_fails_and_is_redrawn_on_request(self):
        links = [("engine", "quilmar_engine", [("core", "quilmar_core")])]
        drawn = check_layering.picture(links)
        self.assertIn("engine --> core", drawn)
        with tempfile.TemporaryDirectory() as d:
            doc = pathlib.Path(d) / "architecture.md"
            doc.write_text(f"x\n{check_layering.PICTURE_START}\nold\n{check_layering.PICTURE_END}\ny\n")
            self.assertEqual(len(check_layering.picture_fault(doc, drawn, write=False)), 1)
            self.assertEqual(check_layering.picture_fault(doc, drawn, write=True), [])
            self.assertEqual(check_layering.picture_fault(doc, drawn, write=False), [])
            self.assertTrue(doc.read_text().endswith(f"{check_layering.PICTURE_END}\ny\n"))


if __name__ == "__main__":
    unittest.main()
