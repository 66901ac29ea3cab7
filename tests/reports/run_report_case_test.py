"""The golden report case runner on small cases of its own.

    python3 run_report_case_test.py KEYSCRIPT

A base case and a case that extends it, in a folder of their own: the
extension's day runs on top of the base's (the alloc lines of both programs
first), every row begins with the nearest start, a row prints on a copy of
the day with the paper emptied, a differing or missing expected file fails
the case with its row named, ZOQ_REGOLD=1 writes the expected files, and a
malformed table is refused before anything runs.
"""

import os
import subprocess
import sys
import tempfile
import unittest

import run_report_case as runner

KEYSCRIPT = None


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class RunnerTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="zoqrct.")
        self.addCleanup(self.tmp.cleanup)
        self.cases = os.path.join(self.tmp.name, "cases")
        base, ext = os.path.join(self.cases, "base"), os.path.join(self.cases, "ext")
        # PLU 2 at 2.50 in the base; the extension lays out two price levels
        # (an alloc line, which must run before the base's patch) and sells
        # PLU 2 once more.
        write(os.path.join(base, "program"), "rec 83 1 57 00 00 02 50\n")
        write(os.path.join(base, "script"), "clock 2026-12-13 09:00\ndigits 1\nkey 40\nplu 2\nkey 18\n")
        write(os.path.join(base, "start"), "clock 2026-12-13 23:00\ndigits 1\nkey 40\n")
        write(os.path.join(ext, "extends"), "base\n")
        write(os.path.join(ext, "program"), "alloc 10 02 00\n")
        write(os.path.join(ext, "script"), "plu 2\nkey 18\n")
        write(os.path.join(ext, "table"), "# a comment\n\ncash: total 110 87 ; digits 01010 ; key 36\n")
        self.ext = ext

    def run_case(self, env=None):
        return subprocess.run([sys.executable, runner.__file__, KEYSCRIPT, self.ext], capture_output=True,
                              text=True, env=dict(os.environ, **(env or {})))

    def test_extension_on_top_of_its_base_row_on_a_copy(self):
        work = os.path.join(self.tmp.name, "work")
        os.makedirs(work)
        day = runner.PlayDay(KEYSCRIPT, self.ext, work)
        with open(os.path.join(day, "paper", "receipt.txt")) as f:
            self.assertEqual(f.read().count("PLU2  "), 2, "both sales on the day's paper")
        (name, steps), = runner.Table(self.ext)
        status, shown, receipt = runner.RunRow(KEYSCRIPT, self.ext, day, work, name, steps)
        self.assertEqual(status, 0, shown)
        self.assertIn("total 110 87: 2 500", shown, "two cash sales of 2.50: the base's patch survived the layout")
        self.assertIn("note 1 EMPLOYEE", shown, "the start signed on")
        self.assertIn("FINANCIAL REPORT", receipt)
        self.assertNotIn("PLU2  ", receipt, "the row's paper starts empty")
        self.assertIn("TIME 23:00", receipt, "the start's clock")

    def test_regold_then_compare_then_a_difference(self):
        r = self.run_case()
        self.assertEqual(r.returncode, 1)
        self.assertIn("cash: no expected/cash.txt", r.stdout)

        r = self.run_case({"ZOQ_REGOLD": "1"})
        self.assertEqual(r.returncode, 0, r.stdout)
        expected = os.path.join(self.ext, "expected", "cash.txt")
        self.assertTrue(os.path.isfile(expected))
        self.assertEqual(self.run_case().returncode, 0)

        with open(expected, "a") as f:
            f.write("ONE LINE MORE\n")
        r = self.run_case()
        self.assertEqual(r.returncode, 1)
        self.assertIn("cash: receipt differs", r.stdout)
        self.assertIn("-ONE LINE MORE", r.stdout)

    def test_malformed_tables_and_extends(self):
        for table in ("no colon here\n", "a: key 1\na: key 2\n", "bad name!: key 1\n"):
            write(os.path.join(self.ext, "table"), table)
            with self.assertRaises(SystemExit):
                runner.Table(self.ext)
        write(os.path.join(self.ext, "extends"), "../base\n")
        with self.assertRaises(SystemExit):
            runner.Chain(self.ext)
        write(os.path.join(self.ext, "extends"), "ext\n")
        with self.assertRaises(SystemExit):
            runner.Chain(self.ext)


def main():
    global KEYSCRIPT
    KEYSCRIPT = os.path.abspath(sys.argv[1])
    result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
