"""The financial reports read against the paper of the day they report.

    python3 fin_receipts_test.py KEYSCRIPT

- The financial X1 of the closed day (cases/day_closed: the shared day with
  its open checks paid) holds exactly what the day's receipts add up to:
  the items by price level, the merchandise return, the discounts, each tax,
  the net sales and the tenders in the drawer.
- After a Z the X of the same report and level reads zero: only the lines
  the report always prints (the grand totals and the open checks of the
  financial report) are left, and its header carries the next Z number.

Both papers are read as a person reads them: the receipts' item, tax, total
and tender lines, and the report's 40-column lines (descriptor from column
1, count ending at column 27, amount ending at column 40).
"""

import os
import re
import sys
import tempfile
import unittest

import run_report_case as cases

KEYSCRIPT = None
HERE = os.path.dirname(os.path.abspath(__file__))
UNDERLINE = "_" * 40
CUT = "=== CUT ==="


def cents(text):
    """'$12.34', 'EU1.50', '-0.38' as cents."""
    m = re.fullmatch(r"(-?)[^\d-]*(\d+)\.(\d\d)", text)
    if not m:
        raise ValueError("not an amount: %r" % text)
    value = int(m.group(2)) * 100 + int(m.group(3))
    return -value if m.group(1) else value


def receipts(paper):
    """Each receipt as a list of (name, symbol, cents) of its amount lines."""
    out = []
    for block in paper.split(CUT):
        lines = []
        for line in block.splitlines():
            m = re.fullmatch(r" {6}(\S.*?)\s{2,}(-?)([^\d\s.#@-]*)(\d+\.\d\d)", line)
            if m:
                lines.append((m.group(1), m.group(3), cents(m.group(2) + m.group(4))))
        if lines:
            out.append(lines)
    return out


def reports(paper):
    """Each report printed: (header lines, body lines) around the underline."""
    out = []
    for block in paper.split(CUT):
        lines = block.splitlines()
        if UNDERLINE not in lines:
            continue
        at = lines.index(UNDERLINE)
        body = [l for l in lines[at + 1:] if not l.startswith("NO.")]
        while body and not body[-1].strip():
            body.pop()
        out.append(([l.rstrip() for l in lines[:at]], body))
    return out


def fields(body):
    """{descriptor: (count text, amount cents or None)} of a report body."""
    out = {}
    for line in body:
        if set(line) <= {" ", "-"}:
            continue
        name, count, amount = line[:17].rstrip(), line[17:27].strip(), line[27:40].strip()
        if name:
            out[name] = (count, cents(amount) if amount else None)
    return out


def z_number(header):
    for line in header:
        m = re.match(r"[XZ]\d REPORT +(\d{4})$", line)
        if m:
            return int(m.group(1))
    raise AssertionError("no report line with a Z number in %r" % header)


class Day:
    """A case's day played once; rows run on copies."""

    def __init__(self, case):
        self.case = os.path.join(HERE, "cases", case)
        self.work = tempfile.TemporaryDirectory(prefix="zoqfin.")
        self.root = cases.PlayDay(KEYSCRIPT, self.case, self.work.name)
        with open(os.path.join(self.root, "paper", "receipt.txt"), encoding=cases.PAPER) as f:
            self.paper = f.read()
        self.rows = 0

    def row(self, *steps):
        self.rows += 1
        status, shown, receipt = cases.RunRow(KEYSCRIPT, self.case, self.root, self.work.name,
                                              "r%d" % self.rows, list(steps))
        if status != 0 or re.search(r"^err", shown, re.M):
            raise AssertionError("row %r: status %d\n%s" % (steps, status, shown))
        return reports(receipt)


class FinancialAgainstReceipts(unittest.TestCase):
    def test_x1_adds_up_the_receipts(self):
        day = Day("day_closed")
        self.addCleanup(day.work.cleanup)
        sums = {}
        totals = 0
        add = lambda key, c: sums.__setitem__(key, sums.get(key, 0) + c)
        for lines in receipts(day.paper):
            totals += next(c for name, _, c in lines if name == "TOTAL")
            for name, symbol, c in lines:
                if re.fullmatch(r"PLU\d+", name):
                    add("items", c)
                    if c < 0:
                        add("returns", c)
                elif not (name == "CHANGE" and symbol == "EU"):  # the change in currency 1 as well
                    add(name, c)
        (header, body), = day.row("digits 01010", "key 36")
        fin = fields(body)
        amount = lambda name: fin[name][1]

        levels = sum(v[1] for k, v in fin.items() if re.fullmatch(r"[+-]PLU LVL\d+ TTL", k))
        self.assertEqual(levels, sums["items"], "items by price level")
        self.assertEqual(amount("MDSE RETURN"), sums["returns"])
        self.assertEqual(amount("% 1"), sums["% 1"])
        self.assertEqual(amount("% 2"), sums["% 2"])
        self.assertEqual(amount("TAX1"), sums["TAX1 AMT"])
        self.assertEqual(amount("TAX2"), sums["TAX2 AMT"])
        self.assertEqual(amount("NET SALES"), totals)
        # Gross sales: the items before discounts, and their taxes, once,
        # also for the checks that were stored and then recalled to be paid.
        self.assertEqual(amount("GROSS SALES"), sums["items"] + sums["TAX1 AMT"] + sums["TAX2 AMT"], "gross sales")
        self.assertEqual(amount("CASH SALES") + amount("CHEQUE SALES"), totals, "tender sales")
        self.assertEqual(amount("CASH-IN-DRAWER"), sums["CASH"] - sums["CHANGE"], "cash less change")
        self.assertEqual(amount("CHEQUE-IN-DRAWER"), sums["CHEQUE"])
        self.assertEqual(int(fin["CHEQUE-IN-DRAWER"][0]), 2, "two cheques")
        self.assertEqual(amount("CONV1 CASH"), sums["HOME AMT"], "currency 1 at home value")
        # every check is paid: no open check line
        self.assertFalse([k for k in fin if k.startswith("OPEN CHECK")])


class XAfterZReadsZero(unittest.TestCase):
    # What the financial report prints whatever its totals hold.
    ALWAYS = re.compile(r"^(GRAND TOTAL\((NEG|NET|GROSS)\)|OPEN CHECK\d TOTAL) ")

    @classmethod
    def setUpClass(cls):
        cls.day = Day("day")

    @classmethod
    def tearDownClass(cls):
        cls.day.work.cleanup()

    def check(self, z, x, title):
        (z_head, z_body), (x_head, x_body) = self.day.row("digits " + z, "key 36", "digits " + x, "key 36")
        self.assertIn(title, z_head)
        self.assertEqual(z_number(x_head), z_number(z_head) + 1, "the next Z number")
        self.assertTrue(fields(z_body).get("NET SALES"), "the Z carried the day")
        left = [l for l in x_body if l.strip() and set(l) != {"-"} and not self.ALWAYS.match(l)]
        self.assertEqual(left, [], "%s X after its Z" % title)
        kept = lambda body: [l for l in body if self.ALWAYS.match(l)]
        self.assertEqual(kept(x_body), kept(z_body), "grand totals and open checks stay")

    def test_financial_level_1(self):
        self.check("01110", "01010", "FINANCIAL REPORT")

    def test_financial_level_2(self):
        self.check("01120", "01020", "FINANCIAL REPORT")

    def test_shift_1(self):
        self.check("521101", "520101", "DAY SHIFT#1 REPORT")


def main():
    global KEYSCRIPT
    KEYSCRIPT = os.path.abspath(sys.argv[1])
    result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
