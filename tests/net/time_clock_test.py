"""The time clock of two terminals, as processes on loopback.

    python3 time_clock_test.py ZOQ900_BINARY KEYSCRIPT_BINARY

Terminal 1 holds the time-clock records ("9.  REG# HOLDS TIME IN/OUT DATA" =
1, levels 1 to 5 allocated); employee 1 clocks in on terminal 2 at 08:02 by
terminal 1's clock and out at 17:30. The master's records are read as a peer
reads them (request 0x3707: [0] kind 8, [1-2] file, [3-4] first record,
[5-6] 0, [7-8] count; the records from answer payload byte 9). With terminal
1 stopped the key on terminal 2 says so and nothing counts as clocked.
"""

import struct
import sys
import unittest

import terminals as T

BINARY = KEYSCRIPT = None

CLKIO = {1: 113, 2: 156, 3: 192, 4: 225, 5: 258}
ENTRIES = 4

PROGRAM = [
    "alloc 14 %02x 00" % ENTRIES,  # time entries per employee
    "alloc 90 6E",                 # time keeping on levels 1 to 5
    "rec 15 0 7 01",               # terminal 1 holds the time-clock records
    "rec 14 0 0 02",               # employees clock in by their number
    "rec 36 0 0 10 00",            # pay rate 1: 10.00 an hour
    "rec 79 0 35 01 02",           # employee 1: jobs 1 and 2 ...
    "rec 79 0 41 01 01",           # ... at pay rate 1
]


def bcd(data):
    return int(data.hex())


class TimeClockTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.shop = T.Installation(BINARY, count=2, program=lambda n: PROGRAM, keyscript=KEYSCRIPT)
        cls.shop.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.shop.__exit__(None, None, None)

    def record(self, level):
        """Employee 1's record of `level` on terminal 1."""
        request = struct.pack("<BHHHH", 8, CLKIO[level], 0, 0, 1)
        with T.Link(1, T.address(3)) as link:
            link.send(T.request(0x3707, T.ORIGIN_REG, request))
            answer = link.read_packet()
        self.assertEqual(answer[1] & T.ERROR, 0, answer)
        return answer[4][9:]

    def set_clock(self, n, when):
        """Sets terminal n's clock and waits until it is set: steps run in
        order, so the `total` step after it answers once the clock moved."""
        self.shop[n].step("clock " + when)
        self.shop[n].total(110, 1)

    def clock(self, steps):
        """The time clock key on terminal 2 with the dialog's answers; the lines shown until the key ended."""
        return self.shop[2].run(["digits 1"] + ["answer " + a for a in steps] + ["key 231"], r"^line1 ",
                                timeout=60)

    def test_clock_in_and_out_on_terminal_2_counts_on_the_master(self):
        self.set_clock(1, "2026-12-15 08:02")
        self.set_clock(2, "2026-12-15 07:55")
        lines = self.clock(["1 JOB#1", "ok"])
        self.assertIn("tmio list 0   15/12 08:02  --", lines, "the punch takes the master's clock")
        day = self.record(1)
        self.assertEqual(len(day), 52 + 12 * ENTRIES)
        self.assertEqual(struct.unpack("<H", day[46:48])[0], 1)
        self.assertEqual(day[52:57], bytes([0x08, 0x02, 0, 0, 0x02]))

        self.set_clock(1, "2026-12-15 17:30")
        lines = self.clock(["OUT", "ok"])
        self.assertFalse([l for l in lines if l.startswith(("err", "errbox"))], lines)
        day = self.record(1)
        self.assertEqual(struct.unpack("<H", day[46:48])[0], 2)
        self.assertEqual(day[54:57], bytes([0x17, 0x30, 0x02]))
        for level in range(1, 6):
            rec = self.record(level)
            with self.subTest(level=level):
                self.assertEqual(rec[0:3], bytes([0, 0x08, 0]), "regular 8:00 on job 1")
                self.assertEqual(bcd(rec[18:21]), 147, "overtime 1:28 as 1.47 hours")
                self.assertEqual(bcd(rec[36:41]), 10205, "8 x 10.00 + 1.47 x 10.00 x 1.5")

        # The master stopped: the key says so, no dialog, nothing clocked.
        self.shop[1].stop()
        t = self.shop[2]
        start = t.mark("out")
        for s in ("digits 1", "answer 1 JOB#1", "answer ok", "key 231"):
            t.step(s)
        t.wait_for(r"^err -\d+", timeout=60, start=start, stream="out")
        lines = t.lines_since(start, "out")
        self.assertFalse([l for l in lines if l.startswith("tmio")], lines)
        self.assertTrue(t.alive())


if __name__ == "__main__":
    BINARY, KEYSCRIPT = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
