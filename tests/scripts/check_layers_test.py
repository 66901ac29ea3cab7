#!/usr/bin/env python3
"""The layer check on small trees: what it must reject and what it must let pass."""
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"

DOC = textwrap.dedent("""\
    # Layers
    <!-- layers -->
    | layer | folders | may include |
    |---|---|---|
    | low | `low/` | |
    | high | `high/` | low |
    | top | `high/top/` | high, low |

    <!-- layer exceptions -->
    | file | includes | why |
    |---|---|---|
    {exceptions}
    """)


TOPICS_DOC = textwrap.dedent("""\
    <!-- layers -->
    | layer | folders | may include |
    |---|---|---|
    | engine | `engine/` | |

    <!-- engine topics -->
    | topic | folder | may include |
    |---|---|---|
    | low | `engine/low/` | mid, top |
    | mid | `engine/mid/` | low, top |
    | top | `engine/top/` | low |
    """)

# Uses every pair the topic table allows; three of the includes go up.
TOPICS_BASE = {
    "engine/low/l.h": "",
    "engine/low/l.cpp": '#include "engine/mid/m.h"\n#include "engine/top/t.h"\n',
    "engine/mid/m.h": "",
    "engine/mid/m.cpp": '#include "engine/low/l.h"\n#include "engine/top/t.h"\n',
    "engine/top/t.h": "",
    "engine/top/t.cpp": '#include "engine/low/l.h"\n',
}


class CheckLayersTest(unittest.TestCase):
    def check(self, files, exceptions="", doc=None):
        with tempfile.TemporaryDirectory() as root:
            doc = doc if doc is not None else DOC.format(exceptions=exceptions)
            tree = {"docs/architecture.md": doc, **files}
            for rel, text in tree.items():
                path = Path(root, rel)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(textwrap.dedent(text))
            run = subprocess.run([sys.executable, str(SCRIPT), "--root", root],
                                 capture_output=True, text=True)
            return run.returncode, run.stdout

    def test_includes(self):
        base = {"low/a.h": "", "high/b.h": "", "high/top/c.h": ""}
        cases = [
            ("down a layer", {"high/b.cpp": '#include "low/a.h"\n'}, 0),
            ("own layer by bare name", {"high/b.cpp": '#include "b.h"\n'}, 0),
            ("a sub-folder layer reaches down", {"high/top/c.cpp": '#include "high/b.h"\n'}, 0),
            ("up a layer", {"low/a.cpp": '#include "high/b.h"\n'}, 1),
            ("up into a sub-folder layer", {"high/b.cpp": '#include "high/top/c.h"\n'}, 1),
            ("a test holds to its folder's layer", {"tests/low/a_test.cpp": '#include "high/b.h"\n'}, 1),
            ("so do the fixtures it includes",
             {"tests/high/fix.h": "", "tests/low/a_test.cpp": '#include "high/fix.h"\n'}, 1),
            ("a test uses the support of its layer",
             {"tests/support/low/s.h": "", "tests/high/b_test.cpp": '#include "support/low/s.h"\n'}, 0),
            ("not the support of a layer above",
             {"tests/support/high/s.h": "", "tests/low/a_test.cpp": '#include "support/high/s.h"\n'}, 1),
            ("the support holds to its layer", {"tests/support/low/s.cpp": '#include "high/b.h"\n'}, 1),
            ("system headers and missing files pass",
             {"low/a.cpp": '#include <vector>\n#include "gen/made.h"\n'}, 0),
        ]
        for what, files, status in cases:
            with self.subTest(what):
                code, out = self.check({**base, **files})
                self.assertEqual(code, status, out)

    def test_links(self):
        lists = {
            "low/CMakeLists.txt": "add_library(zoq_low STATIC a.cpp)\n",
            "high/CMakeLists.txt": "add_library(zoq_high STATIC b.cpp)\n"
                                   "target_link_libraries(zoq_high PUBLIC zoq_low)\n",
        }
        self.assertEqual(self.check(lists)[0], 0)
        lists["low/CMakeLists.txt"] += "target_link_libraries(zoq_low PUBLIC\n  zoq_high)\n"
        code, out = self.check(lists)
        self.assertEqual(code, 1)
        self.assertIn("low/CMakeLists.txt:3: links zoq_high", out)

    def test_exceptions(self):
        files = {"low/a.cpp": '#include "high/b.h"\n', "high/b.h": ""}
        excused = "| `low/a.cpp` | `high/b.h` | until the move |"
        self.assertEqual(self.check(files, excused)[0], 0)
        code, out = self.check({"low/a.cpp": "", "high/b.h": ""}, excused)
        self.assertEqual(code, 1, "an exception nobody needs any more must go")
        self.assertIn("stale exception", out)

    def test_engine_topics(self):
        not_mid = "(engine topic top may not include topic mid)"
        cases = [
            ("the table's includes pass", {}, 0, "engine: 3 upward includes"),
            ("own topic by bare name", {"engine/top/t2.cpp": '#include "t.h"\n'}, 0, None),
            ("a topic the row does not list",
             {"engine/top/t2.cpp": '\n#include "engine/mid/m.h"\n'}, 1,
             f"engine/top/t2.cpp:2: includes engine/mid/m.h {not_mid}"),
            ("nor through a relative path", {"engine/top/t2.cpp": '#include "../mid/m.h"\n'}, 1,
             f"engine/top/t2.cpp:1: includes engine/mid/m.h {not_mid}"),
            ("nor from the topic's tests",
             {"tests/engine/top/t_test.cpp": '#include "engine/mid/m.h"\n'}, 1,
             f"tests/engine/top/t_test.cpp:1: includes engine/mid/m.h {not_mid}"),
            ("a fixture of another topic's tests is that topic",
             {"tests/engine/mid/fix.h": "", "tests/engine/top/t_test.cpp": '#include "engine/mid/fix.h"\n'},
             1, f"tests/engine/top/t_test.cpp:1: includes tests/engine/mid/fix.h {not_mid}"),
            ("the shared fixtures above the topics belong to none",
             {"tests/engine/fix.h": '#include "engine/mid/m.h"\n',
              "tests/engine/top/t_test.cpp": '#include "engine/fix.h"\n'}, 0, None),
            ("an engine folder missing from the table", {"engine/new/n.cpp": ""}, 1,
             "engine/new/n.cpp: in no engine topic"),
            ("an allowed pair no include uses is stale", {"engine/top/t.cpp": ""}, 1,
             "engine topic top may include low but no include does"),
        ]
        for what, files, status, text in cases:
            with self.subTest(what):
                code, out = self.check({**TOPICS_BASE, **files}, doc=TOPICS_DOC)
                self.assertEqual(code, status, out)
                if text:
                    self.assertIn(text, out)

    def test_engine_upward_figure(self):
        # Upward: low->mid, low->top, mid->top in the sources, low->top in a test;
        # top->low and mid->low go down and the same-topic include is no pair.
        files = {**TOPICS_BASE,
                 "tests/engine/low/l_test.cpp": '#include "engine/top/t.h"\n#include "engine/low/l.h"\n'}
        code, out = self.check(files, doc=TOPICS_DOC)
        self.assertEqual(code, 0, out)
        self.assertIn("engine: 4 upward includes (3 in engine/, 1 in tests/engine/) "
                      "in the order low, mid, top\n", out)


if __name__ == "__main__":
    unittest.main()
