"""The base station's frames while the order task is busy, and orders,
transfers and splits whose table value no guest check can take.

    python3 handheld_busy_test.py ZOQ900_BINARY KEYSCRIPT_BINARY [CASE...]

Terminal 1 of a one-terminal shop (listening on 127.0.0.11) has the base
station on its serial port 1, a pseudo-terminal whose master side this
script holds. The frames are the handheld's "<OM>" ... "</OM>" with their
checksum (byte sum up to and including "<CHK>", modulo 256, XOR 0xFF) as in
handheld_test.py. A frame group is written either in one write or one byte
per write, so that the terminal meets every split of it.

The order task is held busy by a database table: it sends a row and waits
for the handheld's "<ACK>id</ACK>" before the next, and while it waits the
terminal's receive task answers what arrives on its own.
"""

import os
import re
import sys
import time
import tty
import unittest

import terminals as T
from handheld_test import ACK_BYTE, BaseStation, ack_of, frame

BINARY = KEYSCRIPT = None
MASTER = None
SPLITS = ("one write", "byte by byte")


class Station(BaseStation):
    """The base station: frames written whole or byte by byte, and the units
    the terminal sends collected in order."""

    last_ident = 1000  # frame IDs stay unique over all cases

    def __init__(self, fd):
        super().__init__(fd)
        self.seen = []  # every frame the terminal sent, in order

    def send(self, tags, ident=None):
        ident, data = self.make(tags)
        os.write(self.fd, data)
        return ident

    def make(self, tags):
        Station.last_ident += 1
        return str(Station.last_ident), frame(tags, Station.last_ident)

    def write(self, data, split):
        if split == "one write":
            os.write(self.fd, data)
        else:
            for b in data:
                os.write(self.fd, bytes([b]))

    def next(self, timeout=10.0):
        u = super().next(timeout)
        if u != ACK_BYTE:
            self.seen.append(u)
        return u

    def frame(self, timeout=10.0):
        """The next frame, lone 0x06 bytes (the keep-alive) passed over."""
        while True:
            u = self.next(timeout)
            if u != ACK_BYTE:
                return u

    def silent(self, seconds):
        """Whether nothing but lone 0x06 bytes comes for `seconds`: the timer's
        keep-alive may go out at any pass of a replay, even as it ends."""
        self.quiet(seconds)
        return self.pending.replace(ACK_BYTE, b"") == b""

    def frames_waiting(self):
        """Whether a frame has come beyond what was read (lone 0x06 bytes aside)."""
        self.quiet(0.05)
        return b"<OM>" in self.pending


def row_id(unit):
    return re.search(r"<ID>(\d+)</ID>", unit).group(1)


def is_row(unit, kind):
    return re.search(r"<DB_SEND><%s>[^<]*</%s></DB_SEND>" % (kind, kind), unit) is not None


class BusyCases(unittest.TestCase):

    def setUp(self):
        self.t = self.shop[1]
        self.bs = Station(MASTER)
        self.bs.quiet(0.2)
        self.bs.pending = b""

    def tearDown(self):
        self.assertTrue(self.t.alive(), "terminal ended")

    def open_tables(self):
        ident = self.bs.send("<REQ_TABLES><FROM>1</FROM></REQ_TABLES>")
        units = self.bs.until(r"<OPENTABLES>")
        m = re.search(r"<TABLE>([0-9;]*)</TABLE>", units[-1])
        self.bs.until(ack_of(ident))
        return set(filter(None, m.group(1).split(";")))

    def table_lines(self, table, total):
        """The lines the terminal shows once the table's check, recalled on its own keys, totals `total`."""
        start = self.t.mark("out")
        for s in ("digits 1", "key 40", "digits %s" % table, "key 197"):
            self.t.step(s)
        try:
            self.t.wait_for(r"line1 TOTAL +%s" % re.escape(total), timeout=10.0, start=start, stream="out")
        finally:
            for s in ("key 214", "digits 0", "key 40"):
                self.t.step(s)
            # The steps run in order: once a totals line answers, the check is
            # stored and the register signed off, and the order task may take it.
            self.t.total(110, 1)
        return self.t.lines_since(start, "out")

    def test_a_table_values_no_check_can_take_are_refused_and_nothing_is_registered(self):
        before = self.open_tables()
        cases = [
            ("", 11),                    # no check number
            ("0", 11),
            ("   ", 11),                 # blanks become zeros
            ("12A", 3),                  # not a number
            ("12345678901", 50),         # more digits than a check number holds
            ("1234567890123", 50),
            ("12345678901234", 50),
            ("1" * 21, 50),
            ("1" * 22, 50),
            ("9" * 40, 50),
        ]
        for value, cause in cases:
            with self.subTest(table=value):
                ident = self.bs.send("<ORDER><CLERK>1<TABLE>%s<PLU>2</PLU><PLU>3</PLU></TABLE></CLERK></ORDER>" % value)
                answer = self.bs.frame()
                self.assertRegex(answer, r"<NAK><CAUSE>%d</CAUSE></NAK>" % cause)
                self.assertNotRegex(answer, ack_of(ident))
        self.assertTrue(self.bs.silent(0.3), self.bs.pending)
        self.assertEqual(self.open_tables(), before, "a refused order opened a check")
        # The next order's table holds that order's items only.
        ident = self.bs.send("<ORDER><CLERK>1<TABLE>11<PLU>1</PLU></TABLE></CLERK></ORDER>")
        self.bs.until(ack_of(ident))
        lines = self.table_lines(11, "1.00")
        self.assertFalse([l for l in lines if re.search(r"PLU[23]\b", l)], lines)
        # A table of ten digits is a check number.
        ident = self.bs.send("<ORDER><CLERK>1<TABLE>1234567890<PLU>1</PLU></TABLE></CLERK></ORDER>")
        self.bs.until(ack_of(ident))
        self.assertIn("1234567890", self.open_tables())

    def test_e_transfers_and_splits_from_tables_no_check_can_take_are_refused(self):
        ident = self.bs.send("<ORDER><CLERK>1<TABLE>41<PLU>1</PLU></TABLE></CLERK></ORDER>")
        self.bs.until(ack_of(ident))
        before = self.open_tables()
        self.assertIn("41", before)
        elements = [
            "<TRANSFER><SOURCE>%s</SOURCE><DEST>42</DEST></TRANSFER>",
            "<TRANSFER><SOURCE>41</SOURCE><DEST>%s</DEST></TRANSFER>",
            "<TABLE>42<SPLIT><SOURCE>%s</SOURCE><PLU>1<MUL>1000</MUL></PLU></SPLIT></TABLE>",
        ]
        cases = [("", 11), ("   ", 11), ("12A", 3), ("12345678901", 50), ("9" * 40, 50)]
        for element in elements:
            for value, cause in cases:
                tags = element % value
                with self.subTest(tags=tags):
                    ident = self.bs.send("<ORDER><CLERK>1%s</CLERK></ORDER>" % tags)
                    answer = self.bs.frame()
                    self.assertRegex(answer, r"<NAK><CAUSE>%d</CAUSE></NAK>" % cause)
                    self.assertNotRegex(answer, ack_of(ident))
        self.assertTrue(self.bs.silent(0.3), self.bs.pending)
        self.assertEqual(self.open_tables(), before, "a refused transfer or split changed the open checks")
        self.table_lines(41, "1.00")
        # A transfer between two check numbers moves the check.
        ident = self.bs.send("<ORDER><CLERK>1<TRANSFER><SOURCE>41</SOURCE><DEST>43</DEST></TRANSFER></CLERK></ORDER>")
        self.bs.until(ack_of(ident))
        after = self.open_tables()
        self.assertNotIn("41", after)
        self.assertIn("43", after)

    def flags_request(self):
        """Asks for the 39 option rows; the terminal's <ACK/> of the request and the first row."""
        ident = self.bs.send("<DB_REQ><FLAGS/></DB_REQ>")
        self.assertRegex(self.bs.frame(), ack_of(ident))
        row = self.bs.frame()
        self.assertTrue(is_row(row, "FLAGS"), row)
        return ident, row

    def finish(self, ident, row, split, acks):
        """Acknowledges rows up to <DB_END/> and the request's own <ACK/>; no row may come unasked."""
        rows = 1
        while True:
            self.assertFalse(self.bs.frames_waiting(), "a row came before the last one was acknowledged")
            a_id, a = self.bs.make("<ACK>%s</ACK>" % row_id(row))
            acks.append(a_id)
            self.bs.write(a, split)
            row = self.bs.frame()
            if "<DB_END/>" in row:
                break
            self.assertTrue(is_row(row, "FLAGS"), row)
            rows += 1
        self.assertRegex(self.bs.frame(), ack_of(ident))
        return rows

    def no_answer_to(self, idents):
        """Nothing more comes, and no frame the terminal sent acknowledges one of `idents`."""
        self.assertTrue(self.bs.silent(0.5), self.bs.pending)
        named = [f for f in self.bs.seen for i in idents if re.search(ack_of(i), f)]
        self.assertEqual(named, [])

    def test_b_each_row_acknowledgement_releases_one_row(self):
        for split in SPLITS:
            with self.subTest(split=split):
                acks = []
                ident, row = self.flags_request()
                self.assertEqual(self.finish(ident, row, split, acks), 39)
                self.no_answer_to(acks)
                # A row left unacknowledged ends the table: no further row follows it.
                ident, row = self.flags_request()
                a_id, a = self.bs.make("<ACK>%s</ACK>" % row_id(row))
                self.bs.write(a, split)
                second = self.bs.frame()
                self.assertTrue(is_row(second, "FLAGS"), second)
                self.assertIn("<DB_END/>", self.bs.frame(timeout=15.0))
                self.assertRegex(self.bs.frame(), ack_of(ident))
                self.no_answer_to([a_id])

    def test_c_a_poll_and_an_order_in_one_read_while_busy(self):
        for n, split in enumerate(SPLITS):
            with self.subTest(split=split):
                table = 321 + n
                ident, row = self.flags_request()
                acks = []
                con_id, con = self.bs.make("<CON/>")
                order_id, order = self.bs.make(
                    "<ORDER><CLERK>1<TABLE>%d<PLU>2</PLU></TABLE></CLERK></ORDER>" % table)
                a_id, a = self.bs.make("<ACK>%s</ACK>" % row_id(row))
                acks.append(a_id)
                # The poll, the order and the row's acknowledgement arrive
                # together: the task waits for the acknowledgement meanwhile.
                self.bs.write(con + order + a, split)
                got = [self.bs.frame() for _ in range(3)]
                rows = [u for u in got if is_row(u, "FLAGS")]
                self.assertEqual(len(rows), 1, got)
                self.assertTrue([u for u in got if re.search(ack_of(con_id), u)], got)
                self.assertTrue([u for u in got if re.search(r"</INF><NAK/><CHK>", u)], got)
                self.assertEqual(self.finish(ident, rows[0], split, acks), 38)
                self.no_answer_to(acks + [order_id])
                self.assertNotIn(str(table), self.open_tables(), "the refused order was placed")

    def test_d_a_request_right_after_an_answer_is_served(self):
        for trial in range(20):
            split = SPLITS[trial % 2]
            with self.subTest(trial=trial):
                # Two polls: the request goes out on the first answer, while
                # the task is still serving the second.
                first_id, first = self.bs.make("<CON/>")
                second_id, second = self.bs.make("<CON/>")
                self.bs.write(first + second, "one write")
                self.assertRegex(self.bs.frame(), ack_of(first_id))
                ident, req = self.bs.make("<DB_REQ><MGROUPS/></DB_REQ>")
                self.bs.write(req, split)
                got = []
                while not got or not is_row(got[-1], "MGROUPS"):
                    got.append(self.bs.frame(timeout=5.0))
                self.assertEqual(len(got), 3, got)
                self.assertRegex(got[0], ack_of(second_id))
                self.assertRegex(got[1], ack_of(ident))
                a_id, a = self.bs.make("<ACK>%s</ACK>" % row_id(got[2]))
                self.bs.write(a, split)
                self.assertIn("<DB_END/>", self.bs.frame())
                self.assertRegex(self.bs.frame(), ack_of(ident))
                self.no_answer_to([a_id])


def main():
    global BINARY, KEYSCRIPT, MASTER
    BINARY, KEYSCRIPT = sys.argv[1], sys.argv[2]
    MASTER, slave = os.openpty()
    tty.setraw(slave)
    tty.setraw(MASTER)
    per = {1: {"serial.port1.path": os.ttyname(slave)}}
    # Checks kept on this terminal; port 1 the base station (kind 11, type 0).
    program = ["rec 15 0 8 01", "rec 47 0 21 0B 00", "rec 2 190 21 01"]
    shop = T.Installation(BINARY, count=1, per_terminal=lambda n: per[n], program=lambda n: program,
                          keyscript=KEYSCRIPT)
    with shop:
        bs = BaseStation(MASTER)
        bs.connect()
        BusyCases.shop = shop
        # Further arguments choose cases, as unittest takes them.
        result = unittest.main(argv=sys.argv[:1] + sys.argv[3:], exit=False, verbosity=2).result
    os.close(slave)
    os.close(MASTER)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
