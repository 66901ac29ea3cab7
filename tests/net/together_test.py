"""Terminals 1 to 3 of one shop working together, as processes on loopback.

    python3 together_test.py ZOQ900_BINARY KEYSCRIPT_BINARY

Each terminal starts once on a fresh data root laid out by the key-script
tool with the programming below; cashiers' keys go to its standard input.
Terminal 1 keeps the guest checks of track 1 (terminal 2 the backup) and the
global kitchen order number; its serial port 1 holds a printer (type 7) and
port 3 a kitchen video, both capture files. Terminal 2 prints its receipts
on terminal 1's port 1 and sends kitchen video to terminal 1's port 3, and
employee 1's drawer is drawer 4 (the drawer of the printer on port 1) of
register 1. Port 2 of terminal 1 holds a slip printer (a pseudo-terminal
played by this test), where terminal 2's SLIP key prints. PLU 5 keeps stock, a different count on each terminal; a PLU
not found may be made at the register. The steps build on each other and
run in order; stopping terminal 1 comes last.
"""

import os
import re
import struct
import sys
import threading
import time
import tty
import unittest

import terminals as T

BINARY = KEYSCRIPT = None

COMMON = [
    "rec 15 0 4 01 03",        # the polling range: terminals 1 to 3
    "rec 15 0 8 01",           # terminal 1 holds the checks of track 1 ...
    "rec 15 0 12 02",          # ... terminal 2 their backup
    "rec 15 0 30 01",          # terminal 1 holds the global kitchen order number
    "rec 9 0 2 20",            # kitchen order numbers are global
    "rec 5 0 0 40",            # a drawer of another register is opened there
    "rec 79 0 47 04",          # employee 1: drawer 4 ...
    "rec 79 0 59 01",          # ... of register 1
    "rec 81 2 16 04",          # status group 3 prints on the kitchen video
    "rec 83 0 30 00 03",       # PLU 1 is in status group 3
    "rec 50 0 10 01 00 06",    # kitchen video: register 1, port 3
    "rec 81 3 14 80",          # status group 4 keeps stock ...
    "rec 83 4 30 00 04",       # ... and PLU 5 is in it
    "rec 3 0 6 08",            # a PLU not found may be made at the register ...
    "rec 3 0 62 08",           # ... without asking for its group
    "rec 58 160 0 12",         # the floor plan: table 12 of track 1 in slot 3 of floor 1
    "rec 58 162 0 01",
    "rec 58 176 0 04",
    "rec 8 0 0 40",            # track 1 prints guest checks ...
    "rec 2 190 21 01",         # ... with PRINT CHECK on system printer 1
]

# The stock of PLU 5 on each terminal: hundredths in 4 bytes of packed BCD, the
# sign (C) in the last nibble.
STOCK = {1: "00 00 20 0C", 2: "00 00 30 0C", 3: "00 00 45 0C"}


def program(n):
    p = list(COMMON) + ["rec 97 4 0 " + STOCK[n]]
    if n == 1:
        p += ["rec 47 0 21 01 07",     # port 1: a printer of type 7
              "rec 47 1 20 03 01 05",  # port 2: a slip printer (type 5), 3 lines a slip
              "rec 47 2 21 02 00"]     # port 3: a kitchen video
    if n == 2:
        p += ["rec 48 0 10 01 00 01",  # system printer 1 (receipts): register 1, port 1
              "rec 48 1 10 01 00 02",  # system printer 2: register 1, port 2 ...
              "rec 2 19 21 02"]        # ... where the SLIP key prints
    return p


class SlipPrinter:
    """A slip printer on a pseudo-terminal: it keeps what it is sent and
    answers each question for slip paper (ESC v) with "paper in" (0)."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)  # kept open: the port is opened again per job
        self.path = os.ttyname(self.slave)
        self.data = b""
        self._lock = threading.Lock()
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                return
            if not chunk:
                return
            with self._lock:
                asked = (self.data[-1:] + chunk).count(b"\x1bv")
                self.data += chunk
            if asked:
                os.write(self.master, b"\x00" * asked)

    def bytes(self):
        with self._lock:
            return self.data

    def close(self):
        os.close(self.slave)
        os.close(self.master)


SLIP = None
TABLE12_STATUS = 3 * 52 + 22  # byte of the floor plan file holding table 12's status


def per_terminal(n):
    if n == 1:
        return {"serial.port1.path": "@ROOT@/port1.out", "serial.port2.path": SLIP.path,
                "serial.port3.path": "@ROOT@/port3.out"}
    return {}


class TogetherTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        global SLIP
        SLIP = SlipPrinter()
        cls.shop = T.Installation(BINARY, count=3, program=program, per_terminal=per_terminal,
                                  keyscript=KEYSCRIPT)
        cls.shop.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.shop.__exit__(None, None, None)
        SLIP.close()

    def keys(self, n, *steps):
        """Plays the steps on terminal n; its display lines from the first step on."""
        t = self.shop[n]
        start = t.mark("out")
        for s in steps:
            t.step(s)
        return start

    def settle(self, n, start, pattern, timeout=60.0):
        """Waits for a display line of terminal n from `start` on; the lines since."""
        self.shop[n].wait_for(pattern, timeout=timeout, start=start, stream="out")
        return self.shop[n].lines_since(start, "out")

    def port(self, n, port):
        with open(os.path.join(self.shop[n].root, "port%d.out" % port), "rb") as f:
            return f.read()

    def wait_bytes(self, n, port, want, timeout=30.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            data = self.port(n, port)
            if want in data:
                return data
            time.sleep(0.05)
        self.fail("terminal %d port %d never got %r; it holds %r" % (n, port, want, self.port(n, port)))

    def test_1_a_sale_on_2_uses_the_devices_of_1_and_its_order_number(self):
        # Terminal 1 hands out order number 1 first (asked as terminal 3 asks),
        # so the sale on 2 must carry 2: its own counter would give 20001.
        with T.Link(1, T.address(3)) as link:
            link.send(T.request(0x6A06, T.ORIGIN_REG, b"\x04"))
            answer = link.read_packet()
        self.assertEqual(struct.unpack("<i", answer[4][1:5])[0], 1)

        start = self.keys(2, "clock 2026-12-13 12:00", "digits 1", "key 40", "plu 1", "digits 1000", "key 18")
        self.settle(2, start, r"^note TOTAL +1\.00 +CHANGE +9\.00")
        receipt = self.wait_bytes(1, 1, b"\x1dV1")  # the cut ends the receipt
        # The drawer of the printer on port 1 (ESC p), then the receipt.
        self.assertIn(b"\x1bp0", receipt)
        self.assertLess(receipt.index(b"\x1bp0"), receipt.index(b"PLU1"))
        for line in (b"      PLU1                         $1.00\n", b"      CASH                        $10.00\n",
                     b"      CHANGE                       $9.00\n", b"NO.000001 REG 02 1 EMPLOYEE   TIME 12:00\n"):
            self.assertIn(line, receipt)
        video = self.wait_bytes(1, 3, b"1 EMPLOYEE")
        records = [r for r in video.split(b"\r\n") if r]
        self.assertEqual(len(records), 2, video)
        # Register 2, order number 2 (from terminal 1), then the item.
        self.assertTrue(records[0].startswith(b"020002"), records[0])
        self.assertIn(b"PLU1", records[0])
        self.assertTrue(records[1].startswith(b"020002"), records[1])
        self.assertEqual(self.shop[2].lines_since(start, "out").count("errbox"), 0)

    def test_2_a_check_opened_on_2_and_slipped_on_1_is_added_to_on_3(self):
        start = self.keys(2, "digits 12", "key 251", "plu 1", "key 20", "key 214")
        self.settle(2, start, r"^row \d+ .*PLU1")
        time.sleep(0.5)
        # The SLIP key printed the check on 1's slip printer, 3 lines a slip:
        # the full slip went out, was ejected (ESC q) at 2's request and the
        # cashier told to change it; the rest printed on the next slip, which
        # the end of the job ejected.
        slip = SLIP.bytes()
        self.assertEqual(slip.count(b"\x1bq"), 2, slip)
        eject = slip.index(b"\x1bq")
        self.assertLess(slip.index(b"RECALL CHK1      #12\n"), eject)
        self.assertLess(slip.index(b"      PLU1                         $1.00\n"), eject)
        self.assertGreater(slip.index(b"      TOTAL                        $1.00\n"), eject)
        self.assertTrue(slip.endswith(b"\x1bq"), slip)
        self.assertIn("box NOTIFICATION: CHANGE SLIP", self.shop[2].lines_since(start, "out"))
        self.assertFalse([l for l in self.shop[2].lines_since(start, "out") if l.startswith(("err", "errbox"))])
        start = self.keys(3, "digits 1", "key 40", "digits 12", "key 197")
        self.settle(3, start, r"^row \d+ .*PLU1")
        start = self.keys(3, "plu 2", "key 214")
        self.settle(3, start, r"^row \d+ .*PLU2")
        time.sleep(0.5)
        self.assertFalse([l for l in self.shop[3].lines_since(start, "out") if l.startswith(("err", "errbox"))])

    def test_3_the_stock_inquiry_on_3_shows_the_stock_of_all_three(self):
        start = self.keys(3, "key 213", "plu 5")
        lines = self.settle(3, start, r"^note PLU5 ")
        self.assertTrue(any(re.fullmatch(r"note PLU5 +9\.50?", l) for l in lines), lines)

    def test_4_a_plu_made_on_1_reaches_2_and_3_and_rings_on_3(self):
        # PLU 500 is not known anywhere: terminal 1 makes it at the register
        # (yes, price 2.50, status group 1, name) and sends it to the others.
        # Employee 2 signs on: employee 1's drawer on 1 is still open.
        start = self.keys(1, "digits 2", "key 40", "answer yes", "answer 250", "answer 1", "answer NEWPLU",
                          "plu 500")
        lines = self.settle(1, start, r"^row \d+ .*NEWPLU")
        start = self.keys(1, "key 18")
        self.settle(1, start, r"^line1 TOTAL +2\.50 +CASH +2\.50")
        start = self.keys(2, "key 169", "plu 500")  # PRICE INQ
        lines = self.settle(2, start, r"^note NEWPLU")
        self.assertTrue(any(re.fullmatch(r"note NEWPLU +2\.50", l) for l in lines), lines)
        start = self.keys(3, "plu 500", "key 18")  # employee 1 is still on
        lines = self.settle(3, start, r"^line1 TOTAL +2\.50 +CASH +2\.50")
        self.assertTrue(any(l.startswith("row ") and "NEWPLU" in l for l in lines), lines)
        self.assertFalse([l for l in lines if l.startswith(("ask ", "err"))], lines)

    def table_state(self, n):
        """The check state of table 12 (floor 1, slot 3) in terminal n's floor plan, read as a peer reads it."""
        request = struct.pack("<BHHHH", 8, 58, TABLE12_STATUS, 0, 1)
        with T.Link(n, T.address(4)) as link:
            link.send(T.request(0x3707, T.ORIGIN_REG, request))
            answer = link.read_packet()
        self.assertEqual(len(answer[4]), 10, answer)
        return answer[4][9] & 0x03

    def test_5_a_table_printed_from_the_map_shows_printed_on_every_terminal(self):
        # Check 12 recalled by key and printed: no table follows it.
        start = self.keys(2, "digits 12", "key 197", "key 191", "key 214")
        self.settle(2, start, r"^row \d+ .*PLU2")
        time.sleep(1.0)
        self.assertFalse([l for l in self.shop[2].lines_since(start, "out") if l.startswith(("err", "errbox"))])
        for n in (1, 2, 3):
            self.assertEqual(self.table_state(n), 0, "terminal %d" % n)
        # The same check opened by a touch on table 12 of the map and printed:
        # printed on this terminal and, sent by it, on the others.
        start = self.keys(2, "answer table 0 3", "key 33", "key 191", "key 214")
        self.settle(2, start, r"^row \d+ .*PLU2")
        time.sleep(1.0)
        lines = self.shop[2].lines_since(start, "out")
        self.assertTrue(any(l == "tables -> table 0 3" for l in lines), lines)
        self.assertFalse([l for l in lines if l.startswith(("err", "errbox"))], lines)
        for n in (1, 2, 3):
            self.assertEqual(self.table_state(n), 2, "terminal %d" % n)
        # The master answers another terminal's map with the state it keeps:
        # check 12 printed, 2.00 on it.
        with T.Link(1, T.address(3)) as link:
            link.send(T.request(0x6EE3, T.ORIGIN_REG, bytes([3, 0, 0, 0, 1])))
            answer = link.read_packet()
        payload = answer[4]
        self.assertEqual(len(payload), 844)
        entry = payload[4 + 20 * 3:4 + 20 * 4]
        self.assertEqual(entry[8] & 0x03, 2)
        self.assertEqual(struct.unpack("<i", entry[4:8])[0], 200)

    def test_9_with_1_stopped_2_takes_the_backup_master_after_the_cashiers_yes(self):
        self.shop[1].stop()
        start = self.keys(2, "answer yes", "digits 12", "key 197")
        lines = self.settle(2, start, r"^row \d+ .*PLU2")
        self.assertTrue(any(l.startswith("errbox -47 OFF LINE! - REG:1") for l in lines), lines)
        self.assertTrue(any(l.startswith("ask ") and l.endswith("-> yes") for l in lines), lines)
        self.assertTrue(any(l.startswith("row ") and "PLU1" in l for l in lines), lines)
        # PLU 1 and PLU 2 at 1.00 each. The receipt and the kitchen video
        # belong to terminal 1, which is down: they fail, the sale stands.
        start = self.keys(2, "digits 500", "key 18")
        self.settle(2, start, r"^note TOTAL +2\.00 +CHANGE +3\.00")


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    KEYSCRIPT = sys.argv.pop(1)
    unittest.main(verbosity=2)
