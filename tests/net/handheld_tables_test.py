"""Handheld orders for more tables than the terminal has guest checks.

    python3 handheld_tables_test.py ZOQ900_BINARY KEYSCRIPT_BINARY [CASE...]

Terminal 1 of a one-terminal shop (listening on 127.0.0.11) keeps ten guest
checks (the default allocation) and has the base station on its serial port
1, a pseudo-terminal whose master side this script holds. The frames and
their checksum are the handheld's (see handheld_test.py). A table whose
check cannot be recalled or opened refuses its order with <NAK> and a cause;
what the handheld was told, <ACK/> or <NAK>, is checked against the table's
contents as the handheld reads them back (<REQUEST><TABLECONT/>) and against
the list of open tables (<REQ_TABLES>). PLUs 1 to 3 are the default ones at
1.00. Each case starts on a fresh terminal.
"""

import collections
import os
import re
import sys
import tty
import unittest

import terminals as T
from handheld_test import ACK_BYTE, BaseStation, ack_of

BINARY = KEYSCRIPT = None
CHECKS = 10            # guest checks of the default allocation
FULL_CAUSE = 4         # error -5: no room for another check


def nak_with_cause(answer):
    m = re.search(r"</INF><NAK><CAUSE>(\d+)</CAUSE></NAK><CHK>", answer)
    return int(m.group(1)) if m else None


def items_of(tags):
    """The PLU elements of an order's tags as {PLU: quantity in thousandths}."""
    got = collections.Counter()
    for code, rest in re.findall(r"<PLU>(\d+)((?:(?!</PLU>).)*)</PLU>", tags):
        mul = re.search(r"<MUL>(\d+)</MUL>", rest)
        got[int(code)] += int(mul.group(1)) if mul else 1000
    return got


class Tables(unittest.TestCase):

    def setUp(self):
        master, slave = os.openpty()
        tty.setraw(slave)
        tty.setraw(master)
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        per = {"serial.port1.path": os.ttyname(slave)}
        # Checks kept on this terminal; port 1 the base station (kind 11, type 0).
        program = ["rec 15 0 8 01", "rec 47 0 21 0B 00", "rec 2 190 21 01"]
        self.shop = T.Installation(BINARY, count=1, per_terminal=lambda n: per, program=lambda n: program,
                                   keyscript=KEYSCRIPT)
        self.shop.__enter__()
        self.addCleanup(self.shop.__exit__, None, None, None)
        self.t = self.shop[1]
        self.bs = BaseStation(master)
        self.bs.connect()
        self.booked = collections.defaultdict(collections.Counter)  # what each table was acknowledged

    def tearDown(self):
        self.assertTrue(self.t.alive(), "terminal ended")

    def answer(self, tags):
        """Sends a frame; its answer: the terminal's <ACK/> naming it or a <NAK>."""
        ident = self.bs.send(tags)
        units = self.bs.until(r"%s|</INF><NAK" % ack_of(ident))
        return units[-1], ident

    def order(self, table, tags):
        """Orders `tags` for `table`; True when acknowledged (then booked for the table), else the <NAK>'s cause."""
        answer, ident = self.answer("<ORDER><CLERK>1<TABLE>%s%s</TABLE></CLERK></ORDER>" % (table, tags))
        if re.search(ack_of(ident), answer):
            self.booked[int(table)].update(items_of(tags))
            return True
        cause = nak_with_cause(answer)
        self.assertIsNotNone(cause, answer)
        return cause

    def contents(self, table):
        """The table's check as the handheld reads it: ({PLU: thousandths}, subtotal), or the <NAK>'s cause."""
        ident = self.bs.send("<CLERK>1<TABLE>%s<REQUEST><TABLECONT/></REQUEST></TABLE></CLERK>" % table)
        units = self.bs.until(r"<TABLE>%s<|</INF><NAK" % table)
        if nak_with_cause(units[-1]) is not None:
            return nak_with_cause(units[-1])
        body = units[-1]
        self.bs.until(ack_of(ident))
        m = re.search(r"<CLERK>1<TABLE>%s(.*)<SUBTOTAL>(-?\d+)</SUBTOTAL></TABLE></CLERK><CHK>" % table, body)
        self.assertTrue(m, body)
        return items_of(m.group(1)), int(m.group(2))

    def open_tables(self):
        ident = self.bs.send("<REQ_TABLES><FROM>1</FROM></REQ_TABLES>")
        units = self.bs.until(r"<OPENTABLES>")
        m = re.search(r"<TABLE>([0-9;]*)</TABLE>", units[-1])
        self.bs.until(ack_of(ident))
        return set(int(t) for t in m.group(1).split(";") if t)

    def assert_booked(self, tables):
        """Each table holds exactly what was acknowledged for it, at 1.00 a unit."""
        for table in tables:
            with self.subTest(table=table):
                want = +self.booked[table]
                self.assertEqual(self.contents(table), (want, sum(want.values()) // 10))

    def test_refused_tables_leave_nothing_for_the_next_table(self):
        for table in range(1, CHECKS + 1):
            self.assertIs(self.order(table, "<PLU>1</PLU>"), True)
        answers = [self.order(table, "<PLU>2</PLU>") for table in (11, 12)]
        self.assertIs(self.order(3, "<PLU>3</PLU>"), True)
        self.assertEqual(self.contents(3), ({1: 1000, 3: 1000}, 200))
        self.assertEqual(answers, [FULL_CAUSE, FULL_CAUSE])
        self.assertEqual(self.open_tables(), set(range(1, CHECKS + 1)))

    def test_many_tables_ordered_refused_and_recalled(self):
        # Every check taken, each table with its own items.
        for table in range(1, CHECKS + 1):
            tags = "<PLU>1<MUL>%d</MUL></PLU><PLU>%d</PLU>" % (1000 * table, 2 + table % 2)
            self.assertIs(self.order(table, tags), True)
        # More than eighty items for tables no check is left for, a table
        # refused again and again, and requests for them: all refused, and
        # no check opened.
        refused = 0
        for n, table in enumerate([11, 12, 13, 11, 14, 15, 11, 16, 17, 18, 19, 20]):
            tags = "".join("<PLU>%d<MUL>%d</MUL></PLU>" % (1 + k % 3, 1000 + 500 * (k % 2)) for k in range(n % 4 + 6))
            self.assertEqual(self.order(table, tags), FULL_CAUSE, table)
            refused += tags.count("<PLU>")
            if n % 3 == 0:
                self.assertEqual(self.contents(table), FULL_CAUSE)
            # The tables that have checks still take orders between the refusals.
            self.assertIs(self.order(1 + n % CHECKS, "<PLU>3<MUL>2000</MUL></PLU>"), True)
        self.assertGreater(refused, 80)
        # A transfer or a split onto or from a table that cannot be opened is
        # refused and leaves the other table as it was, still recallable.
        for tags in ("<TRANSFER><SOURCE>4</SOURCE><DEST>21</DEST></TRANSFER>",
                     "<TRANSFER><SOURCE>22</SOURCE><DEST>5</DEST></TRANSFER>",
                     "<TABLE>23<SPLIT><SOURCE>6</SOURCE><PLU>1<MUL>2000</MUL></PLU></SPLIT></TABLE>",
                     "<TABLE>7<SPLIT><SOURCE>24</SOURCE><PLU>1<MUL>1000</MUL></PLU></SPLIT></TABLE>"):
            answer, _ = self.answer("<ORDER><CLERK>1%s</CLERK></ORDER>" % tags)
            self.assertIsNotNone(nak_with_cause(answer), (tags, answer))
        self.assertEqual(self.open_tables(), set(range(1, CHECKS + 1)))
        self.assert_booked(range(1, CHECKS + 1))
        # The context still books: a table paid frees its check for a new one,
        # which holds that order's items only.
        self.assertIs(self.order(2, "<PLU>1</PLU>"), True)
        answer, ident = self.answer("<CLERK>1<TABLE>2<BILL>1</BILL></TABLE></CLERK>")
        self.assertRegex(answer, ack_of(ident))
        self.assertNotIn(2, self.open_tables())
        self.assertIs(self.order(11, "<PLU>2<MUL>3000</MUL></PLU>"), True)
        self.assertEqual(self.order(12, "<PLU>1</PLU>"), FULL_CAUSE)
        self.assertIs(self.order(5, "<PLU>1</PLU>"), True)
        self.assertEqual(self.open_tables(), set(range(1, CHECKS + 1)) - {2} | {11})
        self.assert_booked([t for t in range(1, CHECKS + 1) if t != 2] + [11])


def main():
    global BINARY, KEYSCRIPT
    BINARY, KEYSCRIPT = sys.argv[1], sys.argv[2]
    result = unittest.main(argv=sys.argv[:1] + sys.argv[3:], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
