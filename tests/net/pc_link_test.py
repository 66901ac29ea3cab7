"""The PC link of real terminals, met by a back-office PC client.

    python3 pc_link_test.py ZOQ900_BINARY KEYSCRIPT_BINARY

Terminal 1 has the PC link on its serial port 1 (device kind POLLING), a
pseudo-terminal whose master side the client holds; terminal 2 has it over
TCP (S-mode "PC CONNECTION TYPE" Ethernet) on a free port of loopback. Both
have the installation id 10 A5 10, the polling range 3 to 5 and a frame wait
of 1 second. Every case runs on both links. The commands themselves are not
served yet (answered DLE NAK), so what the terminal took of a frame is read
from its console.
"""

import os
import re
import socket
import sys
import time
import tty
import unittest

import pc_client as pc
import terminals as T

BINARY = KEYSCRIPT = None
ID = bytes([0x10, 0xA5, 0x10])  # two DLEs in every command body
POLLING_RANGE = "rec 15 0 4 03 05"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Cases:
    """The cases of both links; a subclass says how the client reaches the terminal."""

    n = None

    def setUp(self):
        self.t = self.shop[self.n]
        self.start = self.t.mark()
        self.link = self.connect()

    def tearDown(self):
        self.link.close()
        self.assertTrue(self.t.alive(), "terminal ended")

    def seen(self, pattern, timeout=5.0):
        return self.t.wait_for(pattern, timeout=timeout, start=self.start)

    def not_seen(self, pattern):
        self.assertFalse([l for l in self.t.lines_since(self.start) if re.search(pattern, l)], pattern)

    def test_a_doubled_dle_is_one_byte_of_the_body_and_of_its_crc(self):
        # File 0x1010 and the id: four DLEs, each sent twice.
        self.assertEqual(self.link.exchange(pc.command(0xA0, 0x1010, ID, 3, 4)), pc.ANSWER_NAK)
        self.seen(r"PC link: command 0xA0 file 4112 terminals 3 to 4")
        self.seen(r"PC link: command 0xA0 is not served yet")

    def test_a_bad_crc_is_answered_nak_and_nothing_is_served(self):
        body = pc.command(0xA0, 0, ID, 3, 5)
        for f in (pc.frame(body, swap_crc=True),
                  # the CRC over the doubled bytes is not the frame's
                  pc.frame(body, crc_value=pc._crc16(body.replace(b"\x10", b"\x10\x10") + b"\x03"))):
            self.link.send_frame(f)
            self.assertEqual(self.link.read_answer(), pc.ANSWER_NAK)
        self.not_seen(r"PC link: command")
        self.seen(r"PC link: frame refused \(-14\)")

    def test_a_frame_of_another_installation_gets_no_answer(self):
        self.link.send_frame(pc.frame(pc.command(0xA0, 0, b"\x10\xA5\x11", 3, 5)))
        self.assertTrue(self.link.no_answer(1.0))
        self.seen(r"PC link: command 0xA0 of another installation ignored")

    def test_a_frame_paused_longer_than_the_frame_wait_is_dropped_and_the_next_is_taken(self):
        f = pc.frame(pc.command(0xE0, 47, ID, 3, 5))
        self.link.send_frame(f[:3])
        time.sleep(2.0)
        self.link.send_raw(f[3:])
        self.assertTrue(self.link.no_answer(1.0))
        self.not_seen(r"PC link: command")
        self.assertEqual(self.link.exchange(pc.command(0xE0, 47, ID, 3, 5)), pc.ANSWER_NAK)
        self.seen(r"PC link: command 0xE0 file 47 terminals 3 to 5")

    def test_the_terminal_range_is_clamped_to_the_polling_range(self):
        for first, last, want in ((1, 9, "3 to 5"), (4, 4, "4 to 4"), (2, 3, "3 to 3")):
            self.assertEqual(self.link.exchange(pc.command(0xD0, 1, ID, first, last)), pc.ANSWER_NAK)
            self.seen(r"PC link: command 0xD0 file 1 terminals %s$" % want)

    def test_codes_and_files_refused(self):
        for code, file in ((0xF1, 84), (0xF2, 0), (0x55, 83)):
            mark = self.t.mark()
            self.assertEqual(self.link.exchange(pc.command(code, file, ID, 3, 5)), pc.ANSWER_NAK)
            self.t.wait_for(r"PC link: command 0x%02X file %d " % (code, file), start=mark)
        self.not_seen(r"is not served yet")
        # the PLU file itself waits for its command to be built
        self.assertEqual(self.link.exchange(pc.command(0xF1, 83, ID, 3, 5)), pc.ANSWER_NAK)
        self.seen(r"PC link: command 0xF1 is not served yet")

    def test_a_frame_over_1312_bytes_is_refused_whole(self):
        # 8 bytes of command, the data, DLE ETX and the CRC behind the DLE STX
        body = pc.command(0xF0, 47, ID, 3, 5, data=b"\x10" * 1301)
        self.assertEqual(self.link.exchange(body), pc.ANSWER_NAK)
        self.seen(r"PC link: frame refused \(-5\)")
        self.not_seen(r"PC link: command")
        self.assertEqual(self.link.exchange(pc.command(0xF0, 47, ID, 3, 5, data=b"\x10" * 1300)), pc.ANSWER_NAK)
        self.seen(r"PC link: command 0xF0 file 47 terminals 3 to 5")


class SerialLinkTest(Cases, unittest.TestCase):
    n = 1

    def connect(self):
        return pc.SerialLink(MASTER)


class TcpLinkTest(Cases, unittest.TestCase):
    n = 2

    def connect(self):
        link = pc.TcpLink("127.0.0.1", PC_PORT)
        self.t.wait_for(r"PC link: a PC from", start=self.start)
        return link

    def test_one_pc_at_a_time(self):
        second = pc.TcpLink("127.0.0.1", PC_PORT)
        self.assertEqual(second.read_answer(), pc.ANSWER_NAK)
        self.assertTrue(second.closed_by_peer())
        second.close()
        self.assertEqual(self.link.exchange(pc.command(0xA0, 0, ID, 3, 5)), pc.ANSWER_NAK)
        # once the first leaves, the next PC is taken
        self.link.close()
        self.seen(r"PC link: the PC left")
        mark = self.t.mark()
        self.link = pc.TcpLink("127.0.0.1", PC_PORT)
        self.t.wait_for(r"PC link: a PC from", start=mark)
        self.assertEqual(self.link.exchange(pc.command(0xA0, 0, ID, 3, 5)), pc.ANSWER_NAK)
        self.t.wait_for(r"PC link: command 0xA0 file 0 terminals 3 to 5", start=mark)


def main():
    global BINARY, KEYSCRIPT, MASTER, PC_PORT
    BINARY, KEYSCRIPT = sys.argv[1], sys.argv[2]
    MASTER, slave = os.openpty()
    tty.setraw(slave)
    PC_PORT = free_port()
    common = {"net.installation_id": ID.hex().upper(), "pc.frame_wait_s": "1"}
    per = {1: {"serial.port1.path": os.ttyname(slave)}, 2: {"pc.port": str(PC_PORT)}}
    programs = {1: ["rec 47 0 21 03", POLLING_RANGE], 2: ["rec 15 0 35 08", POLLING_RANGE]}
    shop = T.Installation(BINARY, count=2, settings=common, per_terminal=lambda n: per[n],
                          program=lambda n: programs[n], keyscript=KEYSCRIPT)
    with shop:
        shop[2].wait_for(r"PC link: listening on 0\.0\.0\.0 port %d" % PC_PORT, timeout=30)
        Cases.shop = shop
        result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    os.close(slave)
    os.close(MASTER)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
