"""The back office polls the financial totals of two terminals through one.

    python3 pc_poll_test.py ZOQ900_BINARY KEYSCRIPT_BINARY

Terminals 1 and 2 of one shop ring cash sales; terminal 3 of the polling
range (1 to 3) is not running. Terminal 1 holds the PC link, and every case
runs over both links, each on a shop of its own started once: its serial
port 1 as the polling port, a pseudo-terminal whose master side the PC
client holds, and TCP on a free loopback port. The PC client
(tests/net/pc_client.py, written from the frame tables) asks terminal 1 for
a pre-poll of the level-1 financial totals of terminals 1 to 3, asks the
status until the collection is done (terminal 3 fails and is left out),
reads the collection status, then the collected financial totals (FINC)
after their information frame, and finds there the sum of the cash sales of
terminals 1 and 2; their own totals are untouched. A pre-poll with reset
then leaves both terminals' financial totals at zero, and a new request is
refused until the PC has read what it collected.
"""

import sys
import time
import unittest

import pc_client as pc
import terminals as T

BINARY = KEYSCRIPT = None
ID = bytes([0x10, 0xA5, 0x10])
FIN1, FINC, CASH_SALES = 110, 288, 87
KIND_FIN = 1
ASKED = 0x01
STATUS_DONE, STATUS_BUSY, STATUS_CLEARED = 0x20, 0x10, 0x60


POLLING_RANGE = "rec 15 0 4 01 03"


class Cases:
    """The cases, run in their order on one shop; a subclass says how the PC reaches terminal 1."""

    @classmethod
    def setUpClass(cls):
        common = {"net.installation_id": ID.hex().upper(), "pc.frame_wait_s": "2"}
        own, line = cls.pc_end()
        programs = {1: [POLLING_RANGE, line], 2: [POLLING_RANGE]}
        cls.shop = T.Installation(BINARY, count=2, settings=common,
                                  per_terminal=lambda n: own if n == 1 else {},
                                  program=lambda n: programs[n], keyscript=KEYSCRIPT)
        cls.shop.__enter__()
        try:
            cls.link = cls.connect()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if getattr(cls, "link", None):
            cls.link.close()
        cls.shop.__exit__(None, None, None)

    def cash_sales(self, n):
        """(count, amount) of CASH SALES in terminal n's level-1 financial totals."""
        t = self.shop[n]
        start = t.mark("out")
        t.step("total %d %d" % (FIN1, CASH_SALES))
        i = t.wait_for(r"^total %d %d: " % (FIN1, CASH_SALES), timeout=10, start=start, stream="out")
        count, amount = t.output()[i].split(": ")[1].split()
        return int(count), int(amount)

    def sell(self, n, plus):
        t = self.shop[n]
        start = t.mark("out")
        for step in ["digits 1", "key 40"] + ["plu %d" % p for p in plus] + ["digits 10000", "key 18"]:
            t.step(step)
        t.wait_for(r"^note TOTAL .*CHANGE", timeout=10, start=start, stream="out")

    def exchange(self, body):
        return self.link.exchange(body)

    def frame(self, timeout=5.0):
        """The next frame of the terminal from its DLE STX on, so that byte n is byte n of the tables."""
        unit = self.link.read_unit(timeout)
        self.assertIsNotNone(unit, "no frame")
        self.assertEqual(unit[0], "frame", unit)
        return bytes([pc.DLE, pc.STX]) + unit[1] + bytes([pc.DLE, pc.ETX, 0, 0])

    def status(self):
        """The status frame of the range 1 to 3: (status byte, terminal bytes 1..32)."""
        self.link.send_frame(pc.frame(pc.command(0xA0, 0, ID, 1, 3)))
        f = self.frame()
        self.assertEqual(len(f), 42)
        self.assertEqual(f[2:4], b"\0\0")
        self.assertEqual(f[37], 0)
        return f[4], list(f[5:37])

    def wait_done(self):
        end = time.monotonic() + 60
        while time.monotonic() < end:
            status, terminals = self.status()
            if status & 0x70 == STATUS_DONE:
                return terminals
            self.assertEqual(status & 0x70, STATUS_BUSY, hex(status))
            time.sleep(0.3)
        self.fail("the collection did not end")

    def read_finc(self, mode, z_counter=0):
        """Reads FINC: its information frame (checked, with terminal 1's financial Z counter), then the
        data frames; (count, amount) of CASH SALES."""
        self.link.send_frame(pc.frame(pc.command(0xD0, FINC, ID, 1, 3)))
        info = self.frame()
        self.assertEqual(len(info), 61)
        self.assertEqual(info[4] | info[5] << 8, FIN1)
        self.assertEqual(info[10], 0, "level 1")
        self.assertEqual(info[11], ord(mode))
        self.assertEqual(info[19:21], pc.bcd4(z_counter))
        self.assertEqual(info[23], 0)
        self.assertEqual(info[24], 0x01, "terminal 1 answers")
        self.assertEqual(info[25:28], bytes([0xC0, 0xC0, 0x80]), "1 to 3 in the polling range, 1 and 2 collected")
        self.assertEqual(info[28:57], bytes(29))
        w1, w2 = (info[21] >> 1) + 1, (info[22] >> 1) + 1
        used = info[8] | info[9] << 8
        self.link.send_frame(pc.ANSWER_ACK)
        records = b""
        while True:
            unit = self.link.read_unit(3.0)
            self.assertIsNotNone(unit, "the upload stopped")
            if unit[0] == "answer":
                self.assertEqual(unit[1], pc.ANSWER_EOT)
                break
            f = pc.DataFrame(unit[1])
            self.assertEqual(f.file, FINC)
            self.assertEqual(f.first, len(records) // (w1 + w2))
            records += f.data
            self.link.send_frame(pc.ANSWER_ACK)
        self.assertEqual(len(records), used * (w1 + w2))
        at = CASH_SALES * (w1 + w2)
        return pc.signed_bcd(records[at:at + w1]), pc.signed_bcd(records[at + w1:at + w1 + w2])

    def test_1_a_read_only_pre_poll_sums_the_cash_sales_of_both(self):
        self.sell(1, [1, 2])
        self.sell(2, [1])
        before = {n: self.cash_sales(n) for n in (1, 2)}
        self.assertNotEqual(before[1], (0, 0))
        # nothing collected yet
        self.assertEqual(self.exchange(pc.command(0xD0, FINC, ID, 1, 3)), pc.ANSWER_NAK)
        self.assertEqual(self.exchange(pc.prepoll_command(0xC1, {KIND_FIN: ASKED}, ID, 1, 3)), pc.ANSWER_ACK)
        self.assertEqual(self.wait_done()[:4], [2, 2, 1, 0], "terminal 3 does not answer")
        # the collection status: the financial totals, byte 0 bit 0x40
        self.link.send_frame(pc.frame(pc.command(0xB1, 0, ID, 1, 3)))
        f = self.frame()
        self.assertEqual(len(f), 23)
        self.assertEqual(f[2:19], bytes([0x40]) + bytes(16))
        want = (before[1][0] + before[2][0], before[1][1] + before[2][1])
        self.assertEqual(self.read_finc("X"), want)
        self.assertEqual({n: self.cash_sales(n) for n in (1, 2)}, before, "a read-only pre-poll resets nothing")
        # a file not collected, and the grand totals not asked for
        self.assertEqual(self.exchange(pc.command(0xD0, 287, ID, 1, 3)), pc.ANSWER_NAK)
        self.assertEqual(self.exchange(pc.command(0xD0, 362, ID, 1, 3)), pc.ANSWER_NAK)

    def test_2_a_pre_poll_with_reset_leaves_both_at_zero(self):
        want = tuple(map(sum, zip(self.cash_sales(1), self.cash_sales(2))))
        self.assertEqual(self.exchange(pc.prepoll_command(0xC0, {KIND_FIN: ASKED}, ID, 1, 3)), pc.ANSWER_ACK)
        self.wait_done()
        self.assertEqual([self.cash_sales(n) for n in (1, 2)], [(0, 0), (0, 0)])
        # the PC has not read what it collected: a new request is refused
        self.assertEqual(self.exchange(pc.prepoll_command(0xC1, {KIND_FIN: ASKED}, ID, 1, 3)), pc.ANSWER_NAK)
        # the Z counter of the financial report advanced once with the reset
        self.assertEqual(self.read_finc("Z", z_counter=1), want)
        self.assertEqual(self.exchange(pc.prepoll_command(0xC1, {KIND_FIN: ASKED}, ID, 1, 3)), pc.ANSWER_ACK)
        self.wait_done()
        self.assertEqual(self.read_finc("X", z_counter=1), (0, 0))

    def test_3_the_reset_command_clears_the_collection(self):
        self.assertEqual(self.exchange(pc.command(0xB0, 0, ID, 1, 3)), pc.ANSWER_ACK)
        status, _ = self.status()
        self.assertEqual(status & 0x70, STATUS_CLEARED)
        self.assertEqual(self.exchange(pc.command(0xD0, FINC, ID, 1, 3)), pc.ANSWER_NAK)


class SerialPrePollTest(Cases, unittest.TestCase):
    @classmethod
    def pc_end(cls):
        cls.pty = pc.Pty()
        return {"serial.port1.path": cls.pty.path}, pc.SERIAL_POLLING_PORT

    @classmethod
    def connect(cls):
        return cls.pty.link()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.pty.close()


class TcpPrePollTest(Cases, unittest.TestCase):
    @classmethod
    def pc_end(cls):
        cls.port = pc.free_port()
        return {"pc.port": str(cls.port)}, pc.ETHERNET_PC

    @classmethod
    def connect(cls):
        t = cls.shop[1]
        t.wait_for(r"PC link: listening on %s port %d" % (T.address(1).replace(".", r"\."), cls.port), timeout=30)
        return pc.tcp_link(t, cls.port, start=0)


def main():
    global BINARY, KEYSCRIPT
    BINARY, KEYSCRIPT = sys.argv[1], sys.argv[2]
    result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
