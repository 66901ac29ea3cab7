#!/usr/bin/env python3
"""The bare error-literal check on small trees, then on the repository itself."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SCRIPT = REPO / "scripts" / "check_errors.py"


def run(root):
    return subprocess.run([sys.executable, str(SCRIPT), "--root", str(root)],
                          capture_output=True, text=True)


class CheckErrorsTest(unittest.TestCase):
    def check(self, tree):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in tree.items():
                path = Path(root, rel)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            done = run(root)
            return done.returncode, done.stdout + done.stderr

    def test_sources(self):
        cases = [
            ("a bare code", {"a/f.cpp": "int f() {\n  return -51;\n}\n"}, 1, "a/f.cpp:2: return -51;"),
            ("a local failure", {"a/f.h": "inline int f() { return -1; }\n"}, 1, "a/f.h:1: return -1;"),
            ("a name", {"a/f.cpp": "int f() { return kErrRangeOver; }\n"}, 0, ""),
            ("in a ternary", {"a/f.cpp": "int f(bool b) { return b ? -51 : 0; }\n"}, 0, ""),
            ("comments and strings", {"a/f.cpp": "// return -51;\n/* return -4;\n return -5; */\n"
                                                 "const char* s = \"return -1;\";\n"}, 0, ""),
            ("the table, the names and the tests",
             {"store/defaults/err_texts.cpp": "int f() { return -4; }\n",
              "store/errors.h": "inline int f() { return -4; }\n",
              "tests/a/f_test.cpp": "int f() { return -4; }\n"}, 0, ""),
        ]
        for what, tree, status, text in cases:
            with self.subTest(what):
                code, out = self.check(tree)
                self.assertEqual(code, status, out)
                self.assertIn(text, out)

    def test_allow_list(self):
        source = "int f() { return -1; }\nint g() { return -1; }\n"
        allow = "allow | a/f.cpp | -1 | a local failure, never shown\n"
        cases = [
            ("allowed in the file", source, allow, 0, "2 bare return literal(s) allowed"),
            ("another value", "int f() { return -2; }\n", allow, 1, "a/f.cpp:1: return -2;"),
            ("an entry the file no longer needs", "int f() { return kFailed; }\n", allow, 1,
             "error_literals.txt:1: stale allow entry: a/f.cpp returns no -1"),
        ]
        for what, text, lists, status, expect in cases:
            with self.subTest(what):
                code, out = self.check({"a/f.cpp": text, "scripts/error_literals.txt": lists})
                self.assertEqual(code, status, out)
                self.assertIn(expect, out)
        other = self.check({"a/g.cpp": source, "scripts/error_literals.txt": allow + "allow | a/g.cpp | -1 | x\n"})
        self.assertEqual(other[0], 1, other[1])
        self.assertIn("stale allow entry: a/f.cpp", other[1])

    def test_bad_list_lines(self):
        for what, lists in [("no reason", "allow | a/f.cpp | -1\n"),
                            ("not a negative number", "allow | a/f.cpp | 1 | why\n"),
                            ("listed twice", "allow | a/f.cpp | -1 | a\nallow | a/f.cpp | -1 | b\n")]:
            with self.subTest(what):
                code, out = self.check({"a/f.cpp": "int f() { return -1; }\n",
                                        "scripts/error_literals.txt": lists})
                self.assertEqual(code, 2, out)

    def test_repository(self):
        done = run(REPO)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main()
