"""Handheld orders through their base station, met by a simulated base station.

    python3 handheld_test.py ZOQ900_BINARY KEYSCRIPT_BINARY

The terminal has the base station on its serial port 1 (device kind 11 ETC,
device type 0), a pseudo-terminal whose master side the simulator holds.
The simulator writes the handheld's frames "<OM>" ... "</OM>" with their
checksum (the byte sum up to and including "<CHK>", modulo 256, XOR 0xFF,
in decimal) and a CR, and checks every frame the terminal answers with the
same rule, its closing CR included. Guest checks are kept on the terminal
itself; PLUs 1 to 3 are the default ones at 1.00.
"""

import os
import re
import select
import sys
import time
import tty
import unittest

import terminals as T

BINARY = KEYSCRIPT = None
MASTER = None
ACK_BYTE = b"\x06"


def checksum(text):
    return (sum(text) % 256) ^ 0xFF


def frame(tags, ident, version="2.1"):
    head = ("<OM><INF><VER>%s</VER><ID>%s</ID></INF>%s<CHK>" % (version, ident, tags)).encode("latin-1")
    return head + b"%d</CHK></OM>\r" % checksum(head)


class BaseStation:
    """The master side of the port: what the terminal sent, split into
    lone ACK bytes and checked frames."""

    def __init__(self, fd):
        self.fd = fd
        self.pending = b""
        self.ident = 100

    def send(self, tags, ident=None):
        self.ident += 1
        ident = self.ident if ident is None else ident
        os.write(self.fd, frame(tags, ident))
        return str(ident)

    def send_raw(self, data):
        os.write(self.fd, data)

    def _fill(self, deadline):
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        ready, _, _ = select.select([self.fd], [], [], left)
        if not ready:
            return False
        self.pending += os.read(self.fd, 65536)
        return True

    def next(self, timeout=10.0):
        """The next unit: b"\\x06" or a checked frame (its text without CR)."""
        deadline = time.monotonic() + timeout
        while True:
            if self.pending.startswith(ACK_BYTE):
                self.pending = self.pending[1:]
                return ACK_BYTE
            end = self.pending.find(b"</OM>\r")
            if end >= 0 and self.pending.startswith(b"<OM>"):
                unit, self.pending = self.pending[:end + 5], self.pending[end + 6:]
                m = re.fullmatch(rb"(.*<CHK>)(\d+)</CHK></OM>", unit, re.S)
                assert m, unit
                assert int(m.group(2)) == checksum(m.group(1)), unit
                assert str(int(m.group(2))).encode() == m.group(2), unit  # no leading zeros
                return unit.decode("latin-1")
            if self.pending and not b"<OM>".startswith(self.pending[:4]):
                raise AssertionError("stray bytes from the terminal: %r" % self.pending[:60])
            if not self._fill(deadline):
                raise AssertionError("nothing more from the terminal; pending %r" % self.pending[:80])

    def until(self, pattern, timeout=15.0):
        """Units up to and including the first frame matching pattern."""
        units = []
        deadline = time.monotonic() + timeout
        while True:
            u = self.next(max(deadline - time.monotonic(), 0.01))
            units.append(u)
            if u != ACK_BYTE and re.search(pattern, u):
                return units

    def quiet(self, seconds=0.5):
        deadline = time.monotonic() + seconds
        while self._fill(deadline):
            pass
        return self.pending == b""

    def connect(self):
        """The connect poll of a handheld until the order task answers it,
        then whatever else comes let pass."""
        for _ in range(40):
            ident = self.send("<CON/>")
            try:
                self.until(ack_of(ident), timeout=0.5)
                break
            except AssertionError:
                pass
        self.quiet(1.0)


def ack_of(ident):
    return r"<INF><VER>2\.1</VER><ID>%s</ID></INF><ACK/><CHK>" % re.escape(ident)


class HandheldCases(unittest.TestCase):

    def setUp(self):
        self.t = self.shop[1]
        self.bs = BaseStation(MASTER)

    def tearDown(self):
        self.assertTrue(self.t.alive(), "terminal ended")

    def keys(self, *steps):
        start = self.t.mark("out")
        for s in steps:
            self.t.step(s)
        return start

    def order(self, tags):
        ident = self.bs.send(tags)
        units = self.bs.until(ack_of(ident))
        return ident, units

    def test_1_an_order_is_replayed_and_shows_on_the_tables_check(self):
        ident, units = self.order(
            "<ORDER><CLERK>1<TABLE>301"
            "<PLU>1<MUL>2000</MUL><SEAT>2</SEAT><PLEV>0</PLEV><COOK>RARE</COOK><COOK>NO SALT</COOK>"
            "<CPLU>3</CPLU></PLU>"
            "<PLU>2</PLU>"
            "<VOID><PLU>2</PLU></VOID>"
            "</TABLE></CLERK></ORDER>")
        self.assertEqual(units[0], ACK_BYTE, "the replay starts with 0x06")
        self.assertRegex(units[-1], ack_of(ident))
        # The table's check recalled on the terminal's own keys.
        start = self.keys("digits 1", "key 40", "digits 301", "key 197")
        self.addCleanup(self.keys, "key 214", "digits 0", "key 40")
        self.t.wait_for(r"PLU3", timeout=10.0, start=start, stream="out")
        lines = self.t.lines_since(start, "out")
        self.assertTrue([l for l in lines if re.search(r"row \d+ +2 +PLU1 S2 +\$2\.00", l)], lines)
        self.assertTrue([l for l in lines if re.search(r"row \d+ +1 +PLU3 S2 +\$1\.00", l)], lines)
        self.assertTrue([l for l in lines if "RARE" in l], lines)
        self.t.wait_for(r"line1 TOTAL +3\.00", timeout=5.0, start=start, stream="out")
        # The kitchen ticket of the order: PLU 1 with its cooking texts.
        ticket = self.printed("port2.out", rb"PLU1")
        self.assertRegex(ticket, rb"(?s)GRILL.*#301.*2 X.*PLU1", ticket)

    def test_2_table_contents_come_back_on_request(self):
        self.order("<ORDER><CLERK>1<TABLE>302<PLU>1</PLU><PLU>2<COOK>A&amp;B</COOK></PLU></TABLE></CLERK></ORDER>")
        ident = self.bs.send("<CLERK>1<TABLE>302<REQUEST><TABLECONT/></REQUEST></TABLE></CLERK>")
        units = self.bs.until(r"<TABLE>302")
        units += self.bs.until(ack_of(ident))
        frames = [u for u in units if u != ACK_BYTE]
        body = [f for f in frames if "<TABLE>302" in f]
        self.assertTrue(body, frames)
        self.assertIn("<PLU>000000000000000001", body[0])
        self.assertIn("<PLU>000000000000000002", body[0])
        self.assertIn("<SUBTOTAL>200</SUBTOTAL>", body[0])
        self.assertRegex(body[0], r"<CLERK>1<TABLE>302<PLU>.*</PLU><SUBTOTAL>200</SUBTOTAL></TABLE></CLERK><CHK>")
        self.assertIn(ACK_BYTE, units[:units.index(body[0])])

    def test_3_a_bill_split_in_three_pays_the_table(self):
        self.order("<ORDER><CLERK>1<TABLE>303<PLU>1<MUL>3000</MUL></PLU></TABLE></CLERK></ORDER>")
        self.order("<CLERK>1<TABLE>303<BILL>1<DIV/></BILL><BILL>1<DIV/></BILL><BILL>1<DIV/></BILL></TABLE></CLERK>")
        paper = self.printed("paper/receipt.txt", rb"(?s)CHECK# +303.*CASH.*CASH.*CASH")
        self.assertRegex(paper, rb"(?s)CHECK# +303.*CASH +\$1\.00.*CASH +\$1\.00.*CASH +\$1\.00", paper)
        # The check is paid: recalling it opens a new, empty one.
        start = self.keys("digits 1", "key 40", "digits 303", "key 197")
        self.t.wait_for(r"CHK# +303", timeout=5.0, start=start, stream="out")
        self.keys("key 24", "digits 0", "key 40")
        time.sleep(0.5)
        self.assertFalse([l for l in self.t.lines_since(start, "out") if "PLU1" in l])

    def printed(self, name, want, timeout=10.0, since=0):
        """What the printer file `name` of the data root holds from byte `since` on once it matches `want`."""
        path = os.path.join(self.t.root, name)
        end = time.monotonic() + timeout
        while True:
            data = b""
            if os.path.exists(path):
                with open(path, "rb") as f:
                    data = f.read()[since:]
            if re.search(want, data) or time.monotonic() > end:
                return data
            time.sleep(0.1)

    def test_4_the_plu_table_goes_row_by_row(self):
        ident = self.bs.send("<DB_REQ><PLUS/></DB_REQ>")
        first = self.bs.next()
        self.assertRegex(first, ack_of(ident))
        rows = []
        while True:
            u = self.bs.next()
            if u == ACK_BYTE:
                continue
            if "<DB_END/>" in u:
                break
            m = re.search(r"<DB_SEND><PLUS>([^<]*)</PLUS></DB_SEND>", u)
            self.assertTrue(m, u)
            rows.append(m.group(1))
            row_id = re.search(r"<ID>(\d+)</ID>", u).group(1)
            self.bs.send("<ACK>%s</ACK>" % row_id)
        self.assertGreaterEqual(len(rows), 3)
        f = rows[0].split(";")
        self.assertEqual(len(f), 17, rows[0])
        self.assertEqual(f[0], "000000000000000001")
        self.assertEqual(f[1], "PLU1")
        self.assertEqual(f[3], "100")
        self.assertEqual(f[4:10], ["0", "3", "0", "0", "64", "0"])
        self.bs.until(ack_of(ident))

    def test_5_a_bad_checksum_gets_nak_13_and_the_next_frame_passes(self):
        bad = frame("<CON/>", 555)
        bad = bad.replace(b"<CHK>", b"<CHK>9", 1)
        self.bs.send_raw(bad)
        u = self.bs.until(r"<NAK>")
        self.assertIn("<CAUSE>13</CAUSE>", u[-1])
        ident = self.bs.send("<CON/>")
        self.bs.until(ack_of(ident))

    def test_6_a_value_too_long_for_its_field_is_refused(self):
        ident = self.bs.send("<CLERK>1234567890</CLERK>")
        u = self.bs.until(r"<NAK>")
        self.assertIn("<CAUSE>50</CAUSE>", u[-1])

    def test_7_the_open_tables_are_listed(self):
        ident = self.bs.send("<REQ_TABLES><FROM>1</FROM></REQ_TABLES>")
        units = self.bs.until(r"<OPENTABLES>")
        m = re.search(r"<OPENTABLES><CLERK>1<TABLE>([0-9;]*)</TABLE></CLERK></OPENTABLES><CHK>", units[-1])
        self.assertTrue(m, units[-1])
        tables = m.group(1).split(";")
        self.assertIn("301", tables)
        self.assertIn("302", tables)
        self.bs.until(ack_of(ident))

    def test_8_a_printer_chosen_on_the_handheld_prints_that_orders_check_only(self):
        # PRINT CHECK is programmed onto system printer 1, the receipt printer;
        # the first order asks for printer 3 (GRILL, port 2).
        grill = os.path.getsize(os.path.join(self.t.root, "port2.out"))
        receipt = os.path.getsize(os.path.join(self.t.root, "paper/receipt.txt"))
        self.order("<ORDER><CLERK>1<TABLE>308<PRIN>3</PRIN><PLU>2</PLU><PRINTSUBT/></TABLE></CLERK></ORDER>")
        self.order("<ORDER><CLERK>1<TABLE>309<PLU>2</PLU><PRINTSUBT/></TABLE></CLERK></ORDER>")
        on_receipt = self.printed("paper/receipt.txt", rb"(?s)309.*PLU2", since=receipt)
        on_grill = self.printed("port2.out", rb"(?s)308.*PLU2", since=grill)
        self.assertRegex(on_grill, rb"(?s)308.*PLU2.*TOTAL", "the chosen printer 3 (GRILL) prints table 308")
        self.assertNotIn(b"308", on_receipt)
        self.assertRegex(on_receipt, rb"(?s)309.*PLU2.*TOTAL", "the next order prints on the programmed printer")
        self.assertNotIn(b"309", on_grill)


def main():
    global BINARY, KEYSCRIPT, MASTER
    BINARY, KEYSCRIPT = sys.argv[1], sys.argv[2]
    MASTER, slave = os.openpty()
    tty.setraw(slave)
    tty.setraw(MASTER)
    per = {1: {"serial.port1.path": os.ttyname(slave), "serial.port2.path": "@ROOT@/port2.out"}}
    # Checks kept on this terminal; port 1 the base station (kind 11, type 0);
    # a kitchen printer (type 7) on port 2 as system printer 3 "GRILL", to
    # which one kitchen period of the whole day sends KP group 1: status
    # group 3 prints on it, and PLU 1 is in that group.
    program = ["rec 15 0 8 01", "rec 47 0 21 0B 00", "rec 47 1 21 01 07",
               "rec 48 2 0 47 52 49 4C 4C 00 00 00 00 00 01 00 02 00",
               "rec 20 0 0 00 00 23 59", "rec 49 0 0 03 01", "rec 81 2 16 08", "rec 81 2 19 20",
               "rec 83 0 30 00 03", "rec 2 190 21 01"]
    shop = T.Installation(BINARY, count=1, per_terminal=lambda n: per[n], program=lambda n: program,
                          keyscript=KEYSCRIPT)
    with shop:
        bs = BaseStation(MASTER)
        bs.connect()
        HandheldCases.shop = shop
        result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    os.close(slave)
    os.close(MASTER)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
