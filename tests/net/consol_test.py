"""A financial report consolidated over terminals 1 to 3, terminal 3 stopped.

    python3 consol_test.py ZOQ900_BINARY KEYSCRIPT_BINARY

Terminals 1 to 3 of one shop (polling range 1 to 3) ring cash sales; then
terminal 3 stops. At terminal 1 the manager keys the report key with
01012 (report 01, X, level 1, every register of the polling range): the
level-1 financial totals of terminals 1 and 2 are collected into terminal
1's consolidated financial totals (FINC), terminal 3 is left out without a
message, and no terminal's own totals change. A second run after another
sale on terminal 2 collects afresh.
"""

import sys
import unittest

import terminals as T

BINARY = KEYSCRIPT = None
FIN1, FINC, CASH_SALES = 110, 288, 87
REPORT_KEY = 36
X_FINANCIAL_ALL = "01012"


class ConsolidationTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.shop = T.Installation(BINARY, count=3, program=lambda n: ["rec 15 0 4 01 03"], keyscript=KEYSCRIPT)
        cls.shop.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.shop.__exit__(None, None, None)

    def steps(self, n, steps, done, timeout=15):
        return self.shop[n].run(steps, done, timeout)

    def total(self, n, file, record=CASH_SALES):
        return self.shop[n].total(file, record)

    def sell(self, n, plus, sign_on=True):
        steps = (["digits 1", "key 40"] if sign_on else []) + ["plu %d" % p for p in plus] + ["digits 10000", "key 18"]
        self.steps(n, steps, r"^note TOTAL .*CHANGE")

    def report(self):
        """The consolidated X at terminal 1; what it showed."""
        lines = self.steps(1, ["mode X", "digits " + X_FINANCIAL_ALL, "key %d" % REPORT_KEY, "mode REG",
                               "total 110 0"], r"^total 110 0: ", timeout=60)
        return lines

    def test_a_stopped_terminal_is_left_out(self):
        self.sell(1, [1])
        self.sell(2, [1, 2])
        self.sell(3, [2, 2, 2])
        own = {n: self.total(n, FIN1) for n in (1, 2, 3)}
        self.shop[3].stop()

        lines = self.report()
        self.assertFalse([l for l in lines if l.startswith(("err", "errbox"))], lines)
        self.assertEqual(self.total(1, FINC), (own[1][0] + own[2][0], own[1][1] + own[2][1]))
        self.assertEqual({n: self.total(n, FIN1) for n in (1, 2)}, {1: own[1], 2: own[2]}, "an X resets nothing")

        # the next consolidated report starts afresh and takes the new sale
        self.sell(2, [1], sign_on=False)
        two = self.total(2, FIN1)
        self.report()
        self.assertEqual(self.total(1, FINC), (own[1][0] + two[0], own[1][1] + two[1]))


def main():
    global BINARY, KEYSCRIPT
    BINARY, KEYSCRIPT = sys.argv[1], sys.argv[2]
    result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
