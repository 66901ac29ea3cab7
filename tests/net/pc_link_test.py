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
import sys
import time
import unittest

import pc_client as pc
import terminals as T

BINARY = KEYSCRIPT = None
ID = bytes([0x10, 0xA5, 0x10])  # two DLEs in every command body
POLLING_RANGE = "rec 15 0 4 03 05"
UNKNOWN = 0x9F  # a command code the terminal does not know: DLE NAK
# The receipt printer's capture file in each terminal's data root.
PAPER = {1: "port2.out", 2: "port1.out"}


class Base:
    """What the cases of every terminal share; a subclass says how the client reaches the terminal."""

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

    def download(self, code, file, frames, answers, first=1, last=1):
        """The command, then each data frame with the answer it must get (None: none)."""
        self.assertEqual(self.link.exchange(pc.command(code, file, ID, first, last)), pc.ANSWER_ACK)
        for body, want in zip(frames, answers):
            self.assertEqual(self.link.exchange(body, timeout=3.0 if want else 1.0), want, body[:10].hex())

    def eot(self):
        self.link.send_frame(pc.ANSWER_EOT)
        self.assertTrue(self.link.no_answer(0.5))

    def upload(self, code, file, first=1, last=1, answer=None):
        """The data frames of an upload (DataFrame each) and the unit that ended it."""
        frames, end = self.link.upload(pc.command(code, file, ID, first, last), answer)
        return [pc.DataFrame(f) for f in frames], end

    def sale(self, *steps):
        """Plays the steps after signing employee 1 on once; the display lines from the first step on."""
        start = self.t.mark("out")
        if not getattr(self.t, "signed_on", False):
            steps = ("digits 1", "key 40") + steps
        self.t.signed_on = True
        for step in steps:
            self.t.step(step)
        return start

    def ring(self, code, want):
        """Rings PLU `code` in a cash sale; the display lines of the sale."""
        start = self.sale("plu %d" % code, "digits 10000", "key 18")
        self.t.wait_for(want, timeout=10.0, start=start, stream="out")
        return self.t.lines_since(start, "out")


class Cases(Base):
    """The cases of terminals 1 (the polling port) and 2 (TCP): HARD check
    tracking, the polling range 3 to 5, receipts on a printer."""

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
        f = pc.frame(pc.command(0x55, 47, ID, 3, 5))
        self.link.send_frame(f[:3])
        time.sleep(2.0)
        self.link.send_raw(f[3:])
        self.assertTrue(self.link.no_answer(1.0))
        # The first line a taken frame gives: the last console lines of the
        # case before (which ends with a command 0x55 too) may still come in
        # after this case began.
        self.not_seen(r"PC link: command 0x55 file 47 ")
        self.assertEqual(self.link.exchange(pc.command(0x55, 47, ID, 3, 5)), pc.ANSWER_NAK)
        self.seen(r"PC link: command 0x55 file 47 terminals 3 to 5")

    def test_the_terminal_range_is_clamped_to_the_polling_range(self):
        for first, last, want in ((1, 9, "3 to 5"), (4, 4, "4 to 4"), (2, 3, "3 to 3")):
            self.assertEqual(self.link.exchange(pc.command(0x55, 1, ID, first, last)), pc.ANSWER_NAK)
            self.seen(r"PC link: command 0x55 file 1 terminals %s$" % want)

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
        self.assertEqual(self.link.exchange(pc.command(0x55, 47, ID, 3, 5, data=b"\x10" * 1300)), pc.ANSWER_NAK)
        self.seen(r"PC link: command 0x55 file 47 terminals 3 to 5")

    # Downloads: the command's range 1 to 1 clamps to the empty 3 to 1, so
    # nothing is sent on to the other terminals.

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
        # both on the receipt paper, with their prices
        # read back from the PLU file, 92 bytes a PLU in PLU index order
        frames, end = self.upload(0xE0, 83)
        self.assertEqual(end, pc.ANSWER_EOT)
        plus = [r for f in frames for r in f.records(92)]
        self.assertEqual(sum(f.last - f.first + 1 for f in frames), len(plus))
        self.assertIn(pc.plu_code(a) + b"PC ADDED A".ljust(20), [r[:29] for r in plus])
        self.assertEqual(sorted(r[:9] for r in plus), [r[:9] for r in plus], "in code order")
        paper = self.paper(rb"PC ADDED C +\$3\.75")
        self.assertRegex(paper, rb"PC ADDED A +\$2\.50")
        self.assertRegex(paper, rb"PC ADDED C +\$3\.75")
        self.assertNotIn(b"PC BAD", paper)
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

    def test_a_command_sent_with_the_dle_eot_of_a_download_is_served(self):
        # DLE EOT needs no answer: the PC sends its next command in the same write.
        head = pc.TCP_HEAD if isinstance(self.link, pc.TcpLink) else b""
        self.assertEqual(self.link.exchange(pc.command(0xF0, 358, ID, 3, 5)), pc.ANSWER_ACK)
        self.link.send_raw(head + pc.ANSWER_EOT + head + pc.frame(pc.command(UNKNOWN, 0, ID, 3, 5)))
        self.assertEqual(self.link.read_answer(), pc.ANSWER_NAK)
        self.seen(r"PC link: command 0x9F file 0 terminals 3 to 5")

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
        for file in (0, 92, 400):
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
        # the next receipt carries the date set
        self.ring(1, r"PLU1")
        self.assertRegex(self.paper(rb"DATE +06/05/2014"), rb"DATE +06/05/2014")


    def paper(self, want, timeout=5.0):
        """What the receipt printer has printed, once it holds `want` (a pattern)."""
        path = os.path.join(self.t.root, PAPER[self.n])
        end = time.monotonic() + timeout
        while True:
            with open(path, "rb") as f:
                data = f.read()
            if re.search(want, data) or time.monotonic() > end:
                return data
            time.sleep(0.1)

    def test_the_program_is_kept_only_after_an_unbroken_sequence(self):
        bin_dir = os.path.join(self.t.root, "bin")
        new, part = os.path.join(bin_dir, "zoq900.new"), os.path.join(bin_dir, "zoq900.new.part")
        chunks = [bytes([k]) * 350 + b"\x10\x03" * 175 for k in (0x21, 0x10, 0x23)]
        frames = [pc.program_frame(c, chunk) for c, chunk in zip((2, 1, 0), chunks)]
        self.download(0xF0, 364, frames, [pc.ANSWER_ACK] * 3)
        self.assertFalse(os.path.exists(new), "named before the end")
        self.eot()
        self.seen(r"PC link: .*zoq900\.new written")
        with open(new, "rb") as f:
            self.assertEqual(f.read(), b"".join(chunks))
        self.assertFalse(os.stat(new).st_mode & 0o002, "world-writable")
        self.assertFalse(os.path.exists(part))
        # 2 then 0: the download ends at the second frame and the program
        # kept stays as it was
        mark = self.t.mark()
        self.download(0xF0, 364, [pc.program_frame(2, bytes(700)), pc.program_frame(0, bytes(700))],
                      [pc.ANSWER_ACK, pc.ANSWER_NAK])
        self.t.wait_for(r"PC link: program frame 0 after frame 2", start=mark)
        self.assertEqual(self.link.exchange(pc.command(0x55, 0, ID)), pc.ANSWER_NAK)
        self.eot()
        with open(new, "rb") as f:
            self.assertEqual(f.read(), b"".join(chunks))
        self.assertFalse(os.path.exists(part))
        # a frame short of its 700 bytes is refused, and the sequence goes on
        # without it; the end before counter 0 keeps nothing
        os.remove(new)
        self.download(0xF0, 364, [pc.program_frame(1, bytes(700))[:-1], pc.program_frame(1, bytes(700))],
                      [pc.ANSWER_NAK, pc.ANSWER_ACK])
        self.eot()
        self.assertFalse(os.path.exists(new))
        self.assertFalse(os.path.exists(part))

    def test_bitmap_items_over_frames(self):
        # an item of 1000 bytes over frames of 600 and 402 bytes
        mark = self.t.mark()
        stream = pc.bitmap_items(bytes(range(256)) * 3 + bytes(232))
        self.download(0xF0, 99, [pc.bitmap_frame(1, stream[:600]), pc.bitmap_frame(0, stream[600:])],
                      [pc.ANSWER_ACK, pc.ANSWER_ACK])
        self.eot()
        self.t.wait_for(r"PC link: bitmap image 1 of 1000 bytes stored", start=mark)
        # the second item's length straddles the frames: the same length as
        # when it does not
        for cut in (9, 8):  # 2 + 5 bytes of item 1, then 1 or 0 bytes of item 2's length
            mark = self.t.mark()
            stream = pc.bitmap_items(b"abcde", b"x" * 700)
            self.download(0xF0, 99, [pc.bitmap_frame(1, stream[:cut]), pc.bitmap_frame(0, stream[cut:])],
                          [pc.ANSWER_ACK, pc.ANSWER_ACK])
            self.eot()
            self.t.wait_for(r"PC link: bitmap image 2 of 700 bytes stored", start=mark)
            self.assertEqual(len([l for l in self.t.lines_since(mark) if "bitmap image" in l]), 2)
        # beyond the store (4000 bytes): refused, the download ends
        mark = self.t.mark()
        self.download(0xF0, 99, [pc.bitmap_frame(3 - k, pc.bitmap_items(bytes(1200))) for k in range(3)] +
                      [pc.bitmap_frame(0, pc.bitmap_items(bytes(500)))],
                      [pc.ANSWER_ACK] * 3 + [pc.ANSWER_NAK])
        self.t.wait_for(r"PC link: bitmap frame refused: the store is full", start=mark)
        self.assertEqual(self.link.exchange(pc.command(0x55, 0, ID)), pc.ANSWER_NAK)
        # a frame whose byte count passes its data is refused, and the download goes on
        self.download(0xF0, 99, [pc.data_frame(1, 99, 20, 0, pc.bitmap_items(b"abc")),
                                 pc.bitmap_frame(0, pc.bitmap_items(b"abc"))], [pc.ANSWER_NAK, pc.ANSWER_ACK])
        self.eot()

    def test_the_operator_message_is_shown(self):
        start = self.t.mark("out")
        text = b"MESSAGE FROM THE OFFICE".ljust(40) + b"PLEASE CALL BACK".ljust(40)
        self.download(0xF0, 359, [pc.data_frame(0, 359, 0, 0, text)], [pc.ANSWER_ACK])
        self.eot()
        self.t.wait_for(r"^box MESSAGE FROM THE OFFICE *: PLEASE CALL BACK", start=start, stream="out")
        # short of its two lines: refused
        self.download(0xF0, 359, [pc.data_frame(0, 359, 0, 0, text[:79])], [pc.ANSWER_NAK])
        self.eot()

    def test_system_options_and_the_memory_allocation(self):
        # the system options read, then 60 bytes of them laid over the start
        # with sales area 1 (byte 59, bits 5-7): the rest stays
        frames, end = self.upload(0xE0, 15)
        options = frames[0].data
        self.assertEqual((len(frames), len(options), end), (1, 300, pc.ANSWER_EOT))
        head = bytearray(options[:60])
        head[59] = head[59] & 0x1F | 0x20
        start = self.t.mark("out")
        try:
            self.download(0xF0, 15, [pc.data_frame(0, 15, 0, 0, bytes(head))], [pc.ANSWER_ACK])
            self.eot()
            self.t.wait_for(r"^salearea 1$", start=start, stream="out")
            self.assertEqual(self.upload(0xE0, 15)[0][0].data, bytes(head) + options[60:])
        finally:
            self.download(0xF0, 15, [pc.data_frame(0, 15, 0, 0, options)], [pc.ANSWER_ACK])
            self.eot()
        # the allocation as it is, or another while its dialog is closed: taken,
        # nothing changes, and the download ends with the frame
        alloc = self.upload(0xE0, 55)[0][0].data
        self.assertEqual(len(alloc), 111)
        other = bytearray(alloc)
        other[48] += 1
        for data in (alloc, bytes(other)):
            self.download(0xF0, 55, [pc.data_frame(1, 55, 0, 0, data)], [pc.ANSWER_ACK])
            self.assertEqual(self.link.exchange(pc.command(0x55, 0, ID)), pc.ANSWER_NAK)
        self.assertEqual(self.upload(0xE0, 55)[0][0].data, alloc)

    # Uploads

    def test_a_record_file_downloaded_is_read_back_in_frames_of_81_and_9(self):
        # ingredients (file 78): 16-byte records, none used before
        records = [bytes([i]) * 8 + b"\x10" * 8 for i in range(90)]
        self.download(0xF0, 78, [pc.data_frame(1, 78, 0, 80, b"".join(records[:81])),
                                 pc.data_frame(0, 78, 81, 89, b"".join(records[81:]))],
                      [pc.ANSWER_ACK, pc.ANSWER_ACK])
        self.eot()
        frames, end = self.upload(0xE0, 78)
        self.assertEqual(end, pc.ANSWER_EOT)
        self.assertEqual([(f.counter, f.file, f.first, f.last) for f in frames], [(1, 78, 0, 80), (0, 78, 81, 89)])
        self.assertEqual(frames[0].records(16) + frames[1].records(16), records)

    def test_frames_the_pc_refuses_go_again_twelve_times_in_all(self):
        # 11 refusals, then DLE ACK: the upload goes on
        frames, end = self.upload(0xE0, 78, answer=lambda f, n: pc.ANSWER_NAK if n <= 11 else pc.ANSWER_ACK)
        self.assertEqual(end, pc.ANSWER_EOT)
        self.assertEqual([f.counter for f in frames], [1] * 12 + [0] * 12)
        # the twelfth refusal ends it
        frames, end = self.upload(0xE0, 78, answer=lambda f, n: pc.ANSWER_NAK)
        self.assertEqual(end, pc.ANSWER_EOT)
        self.assertEqual(len(frames), 12)
        # a frame instead of an answer ends it as well
        frames, end = self.upload(0xE0, 78, answer=lambda f, n: pc.frame(pc.command(0x55, 0, ID)))
        self.assertEqual((len(frames), end), (1, pc.ANSWER_EOT))
        # a PC that stays silent: no DLE EOT, and the next command is served
        self.link.send_frame(pc.frame(pc.command(0xE0, 78, ID)))
        self.assertEqual(self.link.read_unit()[0], "frame")
        self.assertTrue(self.link.no_answer(1.5))
        self.assertEqual(self.link.exchange(pc.command(0x55, 0, ID)), pc.ANSWER_NAK)

    def test_pseudo_files_and_refused_files(self):
        # the record file table: 324 entries of 12 bytes, 108 a frame
        frames, end = self.upload(0xE0, 360)
        self.assertEqual([(f.counter, f.first, f.last, len(f.data)) for f in frames],
                         [(2, 0, 107, 1296), (1, 108, 215, 1296), (0, 216, 323, 1296)])
        group = frames[0].records(12)[1]
        self.assertEqual((int.from_bytes(group[0:2], "little"), int.from_bytes(group[2:4], "little")), (99, 16))
        # the installation ids: this terminal's own; 3 to 5 (the clamped
        # range) asked: 3 and 4 answer, 5 does not; spaces for the others
        frames, end = self.upload(0xE0, 361, 1, 9)
        self.assertEqual(end, pc.ANSWER_EOT)
        ids = frames[0].records(5)
        self.assertEqual(len(ids), 32)
        want = [b"   \r\n"] * 32
        for t in (self.n, 3, 4):
            want[t - 1] = ID + b"\r\n"
        self.assertEqual(ids, want)
        # the terminal information record: version, free memory, allocation
        frames, end = self.upload(0xE0, 363)
        self.assertEqual((len(frames), end), (1, pc.ANSWER_EOT))
        info = frames[0].data
        self.assertEqual(len(info), 152)
        self.assertTrue(info[1:26].rstrip(b"\0"))
        self.assertEqual(info[26:31], bytes.fromhex("0007963124"))  # 8 MiB less 425484 bytes
        # the operation trace: 16-bit entries, 650 a frame, oldest first; the
        # keys of this terminal's sales are in it (CASH is 18)
        self.ring(1, r"PLU1")
        frames, end = self.upload(0xE0, 358)
        self.assertEqual(end, pc.ANSWER_EOT)
        entries = [int.from_bytes(r, "little") for f in frames for r in f.records(2)]
        self.assertEqual([(f.counter, f.first) for f in frames],
                         [(len(frames) - 1 - k, 650 * k) for k in range(len(frames))])
        self.assertTrue(0 < len(entries) <= 1000)
        self.assertIn(18, entries)
        # the PLU index, a screen the terminal does not have, a file out of the table
        for file in (82, 365, 400):
            self.assertEqual(self.link.exchange(pc.command(0xE0, file, ID)), pc.ANSWER_NAK, file)

    def test_sending_files_on(self):
        # to 3 and 4 of the range 3 to 5; 5 does not answer
        self.assertEqual(self.link.exchange(pc.command(0xF4, 1, ID, 1, 9)), pc.ANSWER_ACK)
        self.seen(r"PC link: file 1 not sent on to terminal 5 \(-47\)")
        self.not_seen(r"PC link: file 1 not sent on to terminal [34] ")
        self.assertEqual(self.link.exchange(pc.command(0x55, 0, ID)), pc.ANSWER_NAK)


class ShopCases(Base):
    """The cases of terminals 3 (the polling port) and 4 (TCP): SOFT check
    tracking on the terminal itself, no polling range, a journal of 20 lines."""

    def test_a_check_of_40_lines_goes_in_three_frames_and_0xD1_clears_it_once_all_are_taken(self):
        start = self.sale("digits %d" % (40 + self.n), "key 251", *["plu %d" % k for k in range(1, 41)])
        self.t.wait_for(r"^row \d+ .*PLU40 ", timeout=20.0, start=start, stream="out")
        self.t.step("key 214")
        time.sleep(1.0)
        frames, end = self.upload(0xE1, 88, 0, 0)
        self.assertEqual(end, pc.ANSWER_EOT)
        self.assertEqual([(f.counter, f.file, f.first, f.last, len(f.data)) for f in frames],
                         [(2, 0, 0, 14, 468 + 14 * 56), (1, 0, 15, 37, 23 * 56), (0, 0, 38, 40, 3 * 56)])
        head = frames[0].data
        self.assertEqual(head[1:6], bytes.fromhex("00000000%02d" % (40 + self.n)))
        self.assertEqual(int.from_bytes(head[14:16], "little"), 40)
        # the headers alone (0xD0): one check; twelve refusals end the read
        # with reset unfinished, and nothing is cleared
        frames, end = self.upload(0xD1, 88, 0, 0, answer=lambda f, n: pc.ANSWER_NAK)
        self.assertEqual((len(frames), end), (12, pc.ANSWER_EOT))
        frames, end = self.upload(0xD0, 88, 0, 0)
        self.assertEqual([(f.counter, f.first, f.last, f.data[1:6]) for f in frames],
                         [(0, 0, 0, head[1:6])])
        # taken whole: cleared
        frames, end = self.upload(0xD1, 88, 0, 0)
        self.assertEqual((len(frames), end), (1, pc.ANSWER_EOT))
        self.seen(r"PC link: check file 88 cleared")
        self.assertEqual(self.upload(0xE1, 88, 0, 0), ([], pc.ANSWER_EOT))

    def test_a_wrapped_journal_comes_oldest_first_and_0xD1_of_terminal_0_clears_it(self):
        self.assertEqual(self.link.exchange(pc.command(0xF5, 0, ID, 0, 0)), pc.ANSWER_ACK)
        self.assertEqual(self.upload(0xD0, 100, 0, 0), ([], pc.ANSWER_EOT))
        for _ in range(4):
            self.ring(1, r"PLU1")
        time.sleep(0.5)
        frames, end = self.upload(0xD0, 100, 0, 0)
        self.assertEqual(end, pc.ANSWER_EOT)
        # 20 records of 45 bytes, 28 a frame: one frame from the write index on
        self.assertEqual(len(frames), 1)
        records = frames[0].records(45)
        self.assertEqual(len(records), 20)
        self.assertNotEqual(frames[0].first, 0)
        text = [r[:41].split(b"\0")[0].decode("latin-1") for r in records]
        # oldest first: the receipt numbers rise, and the newest line (the
        # last sale's number line) closes the journal
        self.assertTrue(all(text), text)
        numbers = [int(m) for l in text for m in re.findall(r"^NO\.(\d+) ", l)]
        self.assertGreaterEqual(len(numbers), 2, text)
        self.assertEqual(numbers, sorted(set(numbers)), text)
        self.assertRegex(text[-1], r"^NO\.%06d " % numbers[-1])
        # twelve refusals: not cleared
        frames, end = self.upload(0xD1, 100, 0, 0, answer=lambda f, n: pc.ANSWER_NAK)
        self.assertEqual((len(frames), end), (12, pc.ANSWER_EOT))
        self.assertEqual(len(self.upload(0xD0, 100, 0, 0)[0]), 1)
        # taken whole: the journal of this terminal (first terminal 0) is cleared
        frames, end = self.upload(0xD1, 100, 0, 0)
        self.assertEqual((len(frames), end), (1, pc.ANSWER_EOT))
        self.assertEqual(self.upload(0xD0, 100, 0, 0), ([], pc.ANSWER_EOT))

    def test_the_journal_of_another_terminal_that_does_not_answer(self):
        # terminal 9 runs nowhere: no answer at all to the read, DLE NAK to clearing it
        self.link.send_frame(pc.frame(pc.command(0xD0, 100, ID, 9, 9)))
        self.assertIsNone(self.link.read_unit(timeout=4.0))
        self.assertEqual(self.link.exchange(pc.command(0xF5, 0, ID, 9, 9), timeout=5.0), pc.ANSWER_NAK)
        self.seen(r"PC link: the journal of terminal 9 not cleared \(-47\)")


class SerialLinkTest(Cases, unittest.TestCase):
    n = 1

    def connect(self):
        return PTY.link()


class ShopSerialTest(ShopCases, unittest.TestCase):
    n = 3

    def connect(self):
        return PTY3.link()


class ShopTcpTest(ShopCases, unittest.TestCase):
    n = 4

    def connect(self):
        return pc.tcp_link(self.t, PC_PORT4, self.start)


class TcpLinkTest(Cases, unittest.TestCase):
    n = 2

    def connect(self):
        return pc.tcp_link(self.t, PC_PORT, self.start)

    def test_a_unit_longer_than_the_link_buffer_is_answered_nak_once_and_the_link_goes_on(self):
        # 3008 bytes fill the link buffer; 9000 fill it three times over
        for size in (3100, 9000):
            mark = self.t.mark()
            self.link.send_frame(pc.frame(pc.command(0x55, 47, ID, 3, 5, data=b"\x10" + bytes(size))))
            self.assertEqual(self.link.read_answer(), pc.ANSWER_NAK, size)
            self.t.wait_for(r"PC link: \d+ bytes without a whole frame: answered NAK", start=mark)
            # the next command on the same connection is served, and its frame
            # is the first thing that comes back: no second NAK for the rest
            frames, end = self.upload(0xE0, 363)
            self.assertEqual((len(frames), end), (1, pc.ANSWER_EOT), size)
        self.not_seen(r"PC link: command 0x55")

    def test_one_pc_at_a_time(self):
        second = pc.TcpLink(pc.terminal_address(self.t), PC_PORT)
        self.assertEqual(second.read_answer(), pc.ANSWER_NAK)
        self.assertTrue(second.closed_by_peer())
        second.close()
        self.assertEqual(self.link.exchange(pc.command(UNKNOWN, 0, ID, 3, 5)), pc.ANSWER_NAK)
        # once the first leaves, the next PC is taken
        self.link.close()
        self.seen(r"PC link: the PC left")
        mark = self.t.mark()
        self.link = pc.tcp_link(self.t, PC_PORT, mark)
        self.assertEqual(self.link.exchange(pc.command(UNKNOWN, 0, ID, 3, 5)), pc.ANSWER_NAK)
        self.t.wait_for(r"PC link: command 0x9F file 0 terminals 3 to 5", start=mark)

    def test_what_a_pc_leaves_unfinished_ends_and_the_next_pc_is_served(self):
        # A download waiting for its next frame, an upload waiting for the
        # answer to its frame: the PC leaves without its DLE EOT or answer,
        # the next PC comes at once, and its command is its own, not taken as
        # a frame or an answer of what the first left.
        def download(link):
            self.assertEqual(link.exchange(pc.command(0xF0, 358, ID, 3, 5)), pc.ANSWER_ACK)

        def upload(link):
            link.send_frame(pc.frame(pc.command(0xE0, 363, ID, 3, 5)))
            self.assertEqual(link.read_unit()[0], "frame")

        for begin in (download, upload):
            with self.subTest(begin.__name__):
                mark = self.t.mark()
                begin(self.link)
                self.link.close()
                self.t.wait_for(r"PC link: the PC left", start=mark)
                mark = self.t.mark()
                self.link = pc.tcp_link(self.t, PC_PORT, mark)
                self.assertEqual(self.link.exchange(pc.command(UNKNOWN, 0, ID, 3, 5)), pc.ANSWER_NAK)
                self.t.wait_for(r"PC link: command 0x9F file 0 terminals 3 to 5", start=mark)
                self.assertTrue(self.link.no_answer(0.5))


def main():
    global BINARY, KEYSCRIPT, PTY, PTY3, PC_PORT, PC_PORT4
    BINARY, KEYSCRIPT = sys.argv[1], sys.argv[2]
    PTY, PTY3 = pc.Pty(), pc.Pty()
    PC_PORT, PC_PORT4 = pc.free_port(), pc.free_port()
    common = {"net.installation_id": ID.hex().upper(), "pc.frame_wait_s": "1",
              "pc.download_wait_s": "2", "pc.answer_wait_s": "1", "pc.frame_sends": "12"}
    per = {1: {"serial.port1.path": PTY.path, "serial.port2.path": "@ROOT@/" + PAPER[1]},
           2: {"pc.port": str(PC_PORT), "serial.port1.path": "@ROOT@/" + PAPER[2]},
           3: {"serial.port1.path": PTY3.path}, 4: {"pc.port": str(PC_PORT4)}}
    # Terminals 1 and 2: HARD check tracking (the allocation's flag 0x08
    # cleared), 90 ingredients, a bitmap store of 4000 bytes; check index 1
    # kept on the terminal itself, index 2 nowhere; receipts on a printer of
    # type 7.
    hard = ["alloc 60 66", "alloc 48 5A 00", "alloc 105 A0 0F 00 00", POLLING_RANGE]
    # Terminals 3 and 4: SOFT tracking (50 lines a check), no polling range,
    # a journal of 20 lines for every transaction, overwritten when full.
    soft = ["alloc 50 14 00 00 00", "rec 15 0 4 00 00", "rec 38 0 0 FE FE A0"]
    programs = {1: hard + ["rec 15 0 8 01 00", pc.SERIAL_POLLING_PORT, "rec 47 1 21 01 07", "rec 48 0 10 01 00 02"],
                2: hard + ["rec 15 0 8 02 00", pc.ETHERNET_PC, "rec 47 0 21 01 07", "rec 48 0 10 02 00 01"],
                3: soft + ["rec 15 0 8 03", pc.SERIAL_POLLING_PORT],
                4: soft + ["rec 15 0 8 04", pc.ETHERNET_PC]}
    shop = T.Installation(BINARY, count=4, settings=common, per_terminal=lambda n: per[n],
                          program=lambda n: programs[n], keyscript=KEYSCRIPT)
    with shop:
        for n, port in ((2, PC_PORT), (4, PC_PORT4)):
            shop[n].wait_for(r"PC link: listening on %s port %d" % (re.escape(T.address(n)), port), timeout=30)
        Base.shop = shop
        result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    for pty in (PTY, PTY3):
        pty.close()
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
