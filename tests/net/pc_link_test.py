"""The PC link of real terminals, met by a back-office PC client.

    python3 pc_link_test.py ZOQ900_BINARY KEYSCRIPT_BINARY

Terminal 1 has the PC link on its serial port 1 (device kind POLLING), a
pseudo-terminal whose master side the client holds; terminal 2 has it over
TCP (S-mode "PC CONNECTION TYPE" Ethernet) on a free port of loopback. Both
have the installation id 10 A5 10, the polling range 3 to 5 and a frame wait
of 1 second and a download wait of 2 seconds. Every case runs on both
links. Unknown commands are answered DLE NAK, so what the terminal
took of their frames is read from its console; PLUs downloaded are rung in
a sale on the terminal's keys.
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
UNKNOWN = 0x9F  # a command code the terminal does not know: DLE NAK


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
        self.assertEqual(self.link.exchange(pc.command(UNKNOWN, 0x1010, ID, 3, 4)), pc.ANSWER_NAK)
        self.seen(r"PC link: command 0x9F file 4112 terminals 3 to 4")

    def test_a_bad_crc_is_answered_nak_and_nothing_is_served(self):
        body = pc.command(UNKNOWN, 0, ID, 3, 5)
        for f in (pc.frame(body, swap_crc=True),
                  # the CRC over the doubled bytes is not the frame's
                  pc.frame(body, crc_value=pc._crc16(body.replace(b"\x10", b"\x10\x10") + b"\x03"))):
            self.link.send_frame(f)
            self.assertEqual(self.link.read_answer(), pc.ANSWER_NAK)
        self.not_seen(r"PC link: command")
        self.seen(r"PC link: frame refused \(-14\)")

    def test_a_frame_of_another_installation_gets_no_answer(self):
        self.link.send_frame(pc.frame(pc.command(UNKNOWN, 0, b"\x10\xA5\x11", 3, 5)))
        self.assertTrue(self.link.no_answer(1.0))
        self.seen(r"PC link: command 0x9F of another installation ignored")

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

    def test_a_frame_over_1312_bytes_is_refused_whole(self):
        # 8 bytes of command, the data, DLE ETX and the CRC behind the DLE STX
        body = pc.command(0xF0, 47, ID, 3, 5, data=b"\x10" * 1301)
        self.assertEqual(self.link.exchange(body), pc.ANSWER_NAK)
        self.seen(r"PC link: frame refused \(-5\)")
        self.not_seen(r"PC link: command")
        self.assertEqual(self.link.exchange(pc.command(0xE0, 47, ID, 3, 5, data=b"\x10" * 1300)), pc.ANSWER_NAK)
        self.seen(r"PC link: command 0xE0 file 47 terminals 3 to 5")

    # Downloads: the command's range 1 to 1 clamps to the empty 3 to 1, so
    # nothing is sent on to terminals that do not run here.

    def download(self, code, file, frames, answers):
        """The command, then each data frame with the answer it must get (None: none)."""
        self.assertEqual(self.link.exchange(pc.command(code, file, ID)), pc.ANSWER_ACK)
        for body, want in zip(frames, answers):
            self.assertEqual(self.link.exchange(body, timeout=3.0 if want else 1.0), want, body[:10].hex())

    def eot(self):
        self.link.send_frame(pc.ANSWER_EOT)
        self.assertTrue(self.link.no_answer(0.5))

    def ring(self, code, want):
        """Rings PLU `code` in a cash sale; the display lines of the sale."""
        start = self.t.mark("out")
        # employee 1 signs on before the first sale and stays signed on
        steps = () if getattr(self.t, "signed_on", False) else ("digits 1", "key 40")
        self.t.signed_on = True
        for step in steps + ("plu %d" % code, "digits 10000", "key 18"):
            self.t.step(step)
        self.t.wait_for(want, timeout=10.0, start=start, stream="out")
        return self.t.lines_since(start, "out")

    def test_plus_downloaded_are_rung_and_a_bad_code_between_two_good_is_passed_over(self):
        a, c = 47100 + self.n, 47300 + self.n
        bad = b"\x00" * 8 + b"\x1A"
        records = pc.plu_record(pc.plu_code(a), "PC ADDED A", 250) + pc.plu_record(bad, "PC BAD", 100) + \
            pc.plu_record(pc.plu_code(c), "PC ADDED C", 375)
        self.download(0xF2, 83, [pc.data_frame(0, 83, 1, 3, records)], [pc.ANSWER_ACK])
        self.eot()
        self.seen(r"PC link: PLU record 2 of the frame passed over")
        lines = self.ring(a, r"PC ADDED A")
        self.assertTrue([l for l in lines if "PC ADDED A" in l and "2.50" in l], lines)
        lines = self.ring(c, r"PC ADDED C")
        self.assertTrue([l for l in lines if "PC ADDED C" in l and "3.75" in l], lines)
        # a change of the first replaces it
        self.download(0xF2, 83, [pc.data_frame(0, 83, 1, 1, pc.plu_record(pc.plu_code(a), "PC CHANGED A", 199))],
                      [pc.ANSWER_ACK])
        self.eot()
        lines = self.ring(a, r"PC CHANGED A")
        self.assertTrue([l for l in lines if "PC CHANGED A" in l and "1.99" in l], lines)

    def test_plu_frames_refused_whole_end_the_download_unanswered(self):
        code = 47500 + self.n
        self.download(0xF2, 83, [pc.data_frame(0, 83, 1, 1, pc.plu_record(pc.plu_code(code), "PC BEFORE", 100))],
                      [pc.ANSWER_ACK])
        self.eot()
        one = pc.plu_record(pc.plu_code(code), "PC NEVER", 100)
        for frame_body in (pc.data_frame(1, 83, 1, 2, one),                 # two records announced, one sent
                           pc.data_frame(1, 83, 1, 15, one * 14),           # over the 14 of a frame
                           pc.data_frame(1, 84, 1, 1, one)):                # another file
            mark = self.t.mark()
            self.download(0xF2, 83, [frame_body], [None])
            # the download is over: the next command is served at once
            self.assertEqual(self.link.exchange(pc.command(UNKNOWN, 0, ID)), pc.ANSWER_NAK)
            self.t.wait_for(r"PC link: command 0x9F", start=mark)
        self.seen(r"PC link: PLU frame of 2 records and 92 bytes refused")
        self.seen(r"PC link: PLU frame of 15 records and 1288 bytes refused")
        lines = self.ring(code, r"PC BEFORE")
        self.assertFalse([l for l in lines if "PC NEVER" in l], lines)

    def test_plu_download_sequence(self):
        # a bad CRC is answered DLE NAK and the frame is taken again; a frame
        # after one without records ends the download with DLE NAK
        code = 47700 + self.n
        rec = pc.plu_record(pc.plu_code(code), "PC AGAIN", 420)
        self.assertEqual(self.link.exchange(pc.command(0xF2, 83, ID)), pc.ANSWER_ACK)
        self.link.send_frame(pc.frame(pc.data_frame(1, 83, 1, 1, rec), swap_crc=True))
        self.assertEqual(self.link.read_answer(), pc.ANSWER_NAK)
        self.assertEqual(self.link.exchange(pc.data_frame(1, 83, 1, 1, rec)), pc.ANSWER_ACK)
        self.assertEqual(self.link.exchange(pc.data_frame(1, 83, 1, 0)), pc.ANSWER_ACK)
        self.assertEqual(self.link.exchange(pc.data_frame(0, 83, 1, 1, rec)), pc.ANSWER_NAK)
        self.ring(code, r"PC AGAIN")
        # deleted by code: a second deletion finds nothing
        mark = self.t.mark()
        self.download(0xF1, 83, [pc.data_frame(1, 83, 1, 1, pc.plu_code(code)),
                                 pc.data_frame(0, 83, 1, 1, pc.plu_code(code))], [pc.ANSWER_ACK, pc.ANSWER_ACK])
        self.eot()
        found = [l for l in self.t.lines_since(mark) if "PLU record 1 of the frame not stored" in l]
        self.assertEqual(len(found), 1, self.t.lines_since(mark))

    def test_a_download_without_a_next_frame_ends_after_the_download_wait(self):
        self.assertEqual(self.link.exchange(pc.command(0xF2, 83, ID)), pc.ANSWER_ACK)
        time.sleep(2.5)
        self.assertEqual(self.link.exchange(pc.command(UNKNOWN, 0, ID)), pc.ANSWER_NAK)

    def test_record_file_download_bounds(self):
        # group records (file 1) of 16 bytes, 50 and 51 used by nothing here
        cases = ((pc.data_frame(1, 1, 50, 51)[:6], pc.ANSWER_NAK),            # without its last record number
                 (pc.data_frame(1, 1, 50, 51, bytes(16)), pc.ANSWER_NAK),     # shorter than its 2 records
                 (pc.data_frame(1, 1, 50, 51, bytes(32)), pc.ANSWER_ACK),
                 (pc.data_frame(0, 2, 50, 50, bytes(16)), pc.ANSWER_NAK))     # another file: the end
        self.download(0xF0, 1, [b for b, _ in cases], [w for _, w in cases])
        self.seen(r"PC link: records 50 to 51 of file 1 refused \(-51\)")
        self.seen(r"PC link: a frame of file 2 in the download of file 1")
        self.assertEqual(self.link.exchange(pc.command(UNKNOWN, 0, ID)), pc.ANSWER_NAK)
        # counter 0 was the last frame
        self.download(0xF0, 1, [pc.data_frame(0, 1, 50, 50, bytes(16)), pc.data_frame(0, 1, 50, 50, bytes(16))],
                      [pc.ANSWER_ACK, pc.ANSWER_NAK])
        # files not written from the PC
        for file in (0, 99, 400):
            self.assertEqual(self.link.exchange(pc.command(0xF0, file, ID)), pc.ANSWER_NAK)

    def test_plu_keyed_and_discarded_files(self):
        # PLU stock (file 97): each record the PLU code, then the PLU's stock
        # record; the data is generous, what lies behind the records is not read
        pad = bytes(64)
        cases = ((pc.data_frame(2, 97, 0, 0, pc.plu_code(1)), pc.ANSWER_NAK),           # no room for its record
                 (pc.data_frame(1, 97, 0, 0, pc.plu_code(999999) + pad), pc.ANSWER_ACK),  # no such PLU: passed over
                 (pc.data_frame(0, 97, 0, 0, pc.plu_code(1) + pad), pc.ANSWER_ACK))
        self.download(0xF0, 97, [b for b, _ in cases], [w for _, w in cases])
        self.eot()
        # frames of file 358 are taken and not stored
        self.download(0xF0, 358, [pc.data_frame(1, 358, 0, 0, b"x" * 100), pc.data_frame(0, 358, 0, 9)],
                      [pc.ANSWER_ACK, pc.ANSWER_ACK])
        self.eot()
        self.assertEqual(self.link.exchange(pc.command(UNKNOWN, 0, ID)), pc.ANSWER_NAK)

    def test_guest_check_files_only_on_their_master(self):
        # each terminal is the master of check index 1 (file 88), of index 2
        # (file 89) neither master nor backup
        self.assertEqual(self.link.exchange(pc.command(0xF0, 89, ID)), pc.ANSWER_NAK)
        head = bytes(468)
        self.download(0xF0, 88, [pc.data_frame(1, 88, 0, 0, head), pc.data_frame(0, 88, 1, 2, head)],
                      [pc.ANSWER_ACK, pc.ANSWER_NAK])
        self.eot()
        self.assertEqual(self.link.exchange(pc.command(UNKNOWN, 0, ID)), pc.ANSWER_NAK)

    def test_date_and_time(self):
        # a date that does not exist is refused and the download goes on
        mark = self.t.mark()
        self.download(0xF3, 0, [pc.time_date_frame(2014, 13, 6, 7, 8, 9), pc.time_date_frame(2014, 2, 30, 7, 8, 9),
                                pc.time_date_frame(2014, 5, 6, 7, 8, 9)],
                      [pc.ANSWER_NAK, pc.ANSWER_NAK, pc.ANSWER_ACK])
        self.eot()
        self.assertEqual(len([l for l in self.t.lines_since(mark) if "PC link: clock set" in l]), 1)
        self.seen(r"PC link: clock set to 2014-05-06 07:08:09")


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
        self.assertEqual(self.link.exchange(pc.command(UNKNOWN, 0, ID, 3, 5)), pc.ANSWER_NAK)
        # once the first leaves, the next PC is taken
        self.link.close()
        self.seen(r"PC link: the PC left")
        mark = self.t.mark()
        self.link = pc.TcpLink("127.0.0.1", PC_PORT)
        self.t.wait_for(r"PC link: a PC from", start=mark)
        self.assertEqual(self.link.exchange(pc.command(UNKNOWN, 0, ID, 3, 5)), pc.ANSWER_NAK)
        self.t.wait_for(r"PC link: command 0x9F file 0 terminals 3 to 5", start=mark)


def main():
    global BINARY, KEYSCRIPT, MASTER, PC_PORT
    BINARY, KEYSCRIPT = sys.argv[1], sys.argv[2]
    MASTER, slave = os.openpty()
    tty.setraw(slave)
    PC_PORT = free_port()
    common = {"net.installation_id": ID.hex().upper(), "pc.frame_wait_s": "1",
              "pc.download_wait_s": "2"}
    per = {1: {"serial.port1.path": os.ttyname(slave)}, 2: {"pc.port": str(PC_PORT)}}
    # HARD check tracking (the allocation's flag 0x08 cleared); check index 1
    # kept on the terminal itself, index 2 nowhere
    master = ["alloc 60 66\nrec 15 0 8 %02d 00" % n for n in (0, 1, 2)]
    programs = {1: ["rec 47 0 21 03", POLLING_RANGE, master[1]], 2: ["rec 15 0 35 08", POLLING_RANGE, master[2]]}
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
