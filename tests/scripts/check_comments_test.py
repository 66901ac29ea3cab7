#!/usr/bin/env python3
"""The step-comment check on small trees, then on the repository itself."""
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SCRIPT = REPO / "scripts" / "check_comments.py"


def run(root):
    return subprocess.run([sys.executable, str(SCRIPT), "--root", str(root)],
                          capture_output=True, text=True)


class CheckCommentsTest(unittest.TestCase):
    def check(self, source, lists=""):
        with tempfile.TemporaryDirectory() as root:
            tree = {"a/f.cpp": textwrap.dedent(source), "scripts/step_comments.txt": lists}
            for rel, text in tree.items():
                path = Path(root, rel)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            done = run(root)
            return done.returncode, done.stdout + done.stderr

    def test_comments(self):
        cases = [
            ("a bare number", "void f() {\n  // 21.\n}\n", 1),
            ("a bare range", "void f() {\n  // 5.-7.\n}\n", 1),
            ("bare letters", "void f() {\n  // d.-e.\n}\n", 1),
            ("letters that say what", "void f() {\n  // a. Delivery details.\n"
                                      "  int x = 0;  // e.g. none\n}\n", 0),
            ("a bare number in an own run", "void f() {\n  // 1. Read.\n  // 2.\n}\n", 1),
            ("a function's own run", "void f() {\n  // 1. Read.\n  // 2. Check.\n"
                                     "  // 2a. Or refuse.\n  // 3. Post.\n}\n", 0),
            ("each function its own run", "void f() {\n  // 1. Read.\n  // 2. Post.\n}\n"
                                          "void g() {\n  // 1. Read.\n}\n", 0),
            ("a run that starts above 1", "void f() {\n  // 8. The event.\n  // 9. Post.\n}\n", 1),
            ("a run with a gap", "void f() {\n  // 1. Read.\n  // 3. Post.\n}\n", 1),
            ("a run with a range", "void f() {\n  // 1. Read.\n  // 2.-3. Post.\n}\n", 1),
            ("a run that starts again above 1", "void f() {\n  // 1. Read.\n  // 2. Post.\n"
                                                "  // 2. Split.\n}\n", 1),
            ("a step of an outside text", "// Step 23: the home amount.\nint f();\n", 1),
            ("steps of an outside text", "int f();  // steps 4-8\n", 1),
            ("a block comment", "/* Steps 18-42 */\nint f();\n", 1),
            ("a number that goes on from the line above",
             "// Writes the file, mode\n// 0644. 0 or 1.\nint f();\n", 0),
            ("numbers in strings and code",
             'const char* s = "// 21.";\nchar q = \'"\';  // a quote\n'
             'const char* r = R"x(// Step 3 )x";\nint n = 2;  // two steps\n', 0),
            ("a raw string over lines", 'const char* r = R"(\n// 21.\n)";\n', 0),
        ]
        for what, source, status in cases:
            with self.subTest(what):
                code, out = self.check(source)
                self.assertEqual(code, status, out)

    def test_lists(self):
        outside = "void f() {\n  // 8. The event.\n  // 9. Post.\n}\n// Step 12: leave.\nint g();\n"
        macro = "// Refused past step 50.\nint f();\n"
        allow = "allow | a/f.cpp | step 50 | a macro's programmed steps\n"
        cases = [
            ("pending as many as the file holds", outside, "pending | a/f.cpp | 3\n", 0, ""),
            ("more than pending", outside, "pending | a/f.cpp | 2\n", 1, "a/f.cpp:5: step:"),
            ("pending above what the file holds", outside, "pending | a/f.cpp | 4\n", 1,
             "stale pending count 4"),
            ("pending for a file that is gone", "", "pending | a/g.cpp | 1\n", 1,
             "stale pending count 1, no such file"),
            ("an allowed step", macro, allow, 0, ""),
            ("an allow entry nobody uses", "int f();\n", allow, 1, "stale allow entry"),
            ("an allow entry of another phrase", "// Step 12: leave.\nint f();\n", allow, 1,
             "a/f.cpp:1: step:"),
        ]
        for what, source, lists, status, text in cases:
            with self.subTest(what):
                code, out = self.check(source, lists)
                self.assertEqual(code, status, out)
                self.assertIn(text, out)

    def test_bad_list_line(self):
        code, out = self.check("int f();\n", "allow | a/f.cpp | step 50\n")
        self.assertEqual(code, 2, out)

    def test_repository(self):
        done = run(REPO)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main()
