"""The financial report consolidated over three terminals, against its golden paper.

    python3 consol_fin_test.py ZOQ900_BINARY KEYSCRIPT_BINARY

Terminals 1 to 3 of one shop (`zoq900 --headless` on 127.0.0.11 to
127.0.0.13, polling range 1 to 3, tax 1 at 8.250 %) each ring their own
sales; then the manager keys 01012 at terminal 1 (report 01, X, level 1,
every register of the polling range). The receipt paper of that report is
compared with golden/consol_fin_x1.txt: the totals and grand totals of the
three terminals added up. Its NET SALES is the sum of the three terminals'
own. Afterwards an X1 of terminal 1 alone (01010) reads terminal 1's own
level file, not what the consolidation left in the collected file
(golden/consol_local_x1.txt). ZOQ_REGOLD=1 rewrites both golden files.
"""

import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "net"))

import terminals as T  # noqa: E402

BINARY = KEYSCRIPT = None
GOLDEN = os.path.join(HERE, "golden")
FIN1, FINC, NET_SALES = 110, 288, 73
PROGRAM = [
    "rec 15 0 4 01 03",  # polling range 1 to 3
    "rec 31 0 0 00 82 50",  # tax 1: add-on 8.250 %
    "rec 81 0 12 02",  # on PLU status group 1
    "rec 83 1 57 00 00 02 50",  # PLU 2 at 2.50
    "rec 83 2 57 00 00 03 75",  # PLU 3 at 3.75
]
# Each terminal's sales: (PLUs, tender key, amount keyed), each with change.
SALES = {
    1: [([1, 2], 18, "1000")],
    2: [([2, 2, 3], 18, "2000"), ([1], 21, "200")],
    3: [([3, 3], 21, "1000")],
}


class ConsolidatedFinancial(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.shop = T.Installation(BINARY, count=3, program=lambda n: PROGRAM, keyscript=KEYSCRIPT)
        cls.shop.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.shop.__exit__(None, None, None)

    def steps(self, n, steps, done, timeout=15):
        lines = self.shop[n].run(steps, done, timeout)
        self.assertFalse([l for l in lines if l.startswith(("err", "errbox"))], lines)
        return lines

    def total(self, n, file, record):
        return self.shop[n].total(file, record)

    def paper(self, n):
        with open(os.path.join(self.shop[n].root, "paper", "receipt.txt"), encoding="latin-1") as f:
            return f.read()

    def report(self, digits):
        """The receipt paper the report key with `digits` printed at terminal 1."""
        before = len(self.paper(1))
        self.steps(1, ["clock 2026-12-13 23:00", "mode X", "digits " + digits, "key 36", "mode REG", "total 110 0"],
                   r"^total 110 0: ", timeout=60)
        return self.paper(1)[before:]

    def golden(self, name, text):
        path = os.path.join(GOLDEN, name)
        if os.environ.get("ZOQ_REGOLD") == "1":
            with open(path, "w", encoding="latin-1") as f:
                f.write(text)
            return
        with open(path, encoding="latin-1") as f:
            self.assertEqual(text, f.read(), "golden " + name)

    def test_consolidated_x1_then_a_local_x1(self):
        for n, sales in SALES.items():
            self.steps(n, ["clock 2026-12-13 10:00", "digits 1", "key 40"], r"^note 1 EMPLOYEE")
            for plus, tender, amount in sales:
                self.steps(n, ["plu %d" % p for p in plus] + ["digits " + amount, "key %d" % tender],
                           r"^note TOTAL .*CHANGE")
        own = {n: self.total(n, FIN1, NET_SALES) for n in SALES}
        self.assertTrue(all(amount > 0 for _, amount in own.values()), own)

        consolidated = self.report("01012")
        self.golden("consol_fin_x1.txt", consolidated)
        self.assertIn("CONSOLIDATED   (01) (02) (03)", consolidated)
        net = re.search(r"^NET SALES +(\d+) +\$(\d+)\.(\d\d)", consolidated, re.M)
        self.assertEqual(int(net.group(2)) * 100 + int(net.group(3)), sum(a for _, a in own.values()))
        self.assertEqual(self.total(1, FINC, NET_SALES)[1], sum(a for _, a in own.values()))

        # The collected file keeps the consolidation; a local report reads
        # terminal 1's own totals all the same.
        local = self.report("01010")
        self.golden("consol_local_x1.txt", local)
        self.assertNotIn("CONSOLIDATED", local)
        net = re.search(r"^NET SALES +(\d+) +\$(\d+)\.(\d\d)", local, re.M)
        self.assertEqual(int(net.group(2)) * 100 + int(net.group(3)), own[1][1])


def main():
    global BINARY, KEYSCRIPT
    BINARY, KEYSCRIPT = sys.argv[1], sys.argv[2]
    result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
