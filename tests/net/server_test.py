"""The request server of a real terminal, met by a packet client.

    python3 server_test.py ZOQ900_BINARY

Terminal 1 of an installation with the id 01 02 05 (group 01 02, commands
shifted by 5) runs as a process; the client speaks from 127.0.0.13 (terminal
3, in the range) and 127.0.0.99 (outside it). Requests and answers are built
and read from the byte tables of the commands: standard answer = 9 payload
bytes, the result a signed 32-bit number at payload bytes 1-4.
"""

import socket
import struct
import sys
import threading
import unittest

import terminals as T

BINARY = None
ID_SHIFT = 5
GROUP = (0x01, 0x02)
ME = T.address(3)
STRANGER = "127.0.0.99"

F_GROUP, F_SMODE_OPT, F_PLU_INX, F_PLU, F_EJ = 1, 15, 82, 83, 100
F_GRP1, F_FIN1, F_PLU1 = 109, 110, 114


def wire(command):
    return command if command in (0x6A07, 0x9998) else (command - ID_SHIFT) & 0xFFFF


def request(command, payload=b"", flags=T.ORIGIN_REG, group=GROUP, length=None):
    return T.packet(wire(command), flags, payload, group, length)


def file_req(kind, file, first=0, count=0, records=b""):
    """[0] kind; [1-2] file; [3-4] first record; [5-6] 0; [7-8] count; [9..] records."""
    return struct.pack("<BHHHH", kind, file, first, 0, count) + records


def result(answer):
    command, flags, length, group, payload = answer
    return struct.unpack("<i", payload[1:5])[0]


class ServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.shop = T.Installation(BINARY, count=1, settings={"net.installation_id": "010205"})
        cls.shop.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.shop.__exit__(None, None, None)

    def tearDown(self):
        self.assertTrue(self.shop[1].alive(), "terminal 1 ended")

    def ask(self, data, source=ME):
        with T.Link(1, source) as link:
            link.send(data)
            return link.read_packet()

    def file_info(self, file):
        a = self.ask(request(0x3607, file_req(8, file)))
        self.assertEqual(a[2], 7)
        size, used = struct.unpack("<HH", a[4][3:7])
        return size, used

    def read_records(self, file, first, count):
        a = self.ask(request(0x3707, file_req(8, file, first, count)))
        self.assertEqual(a[1] & T.ERROR, 0, "read of file %d refused: %d" % (file, result(a)) if a[1] & 2 else "")
        return a[4][9:]

    def test_answers_carry_the_command_as_sent_the_origin_and_the_answer_flag(self):
        a = self.ask(request(0x3607, file_req(8, F_GROUP), flags=T.ORIGIN_PC))
        command, flags, length, group, payload = a
        self.assertEqual(command, wire(0x3607))
        self.assertEqual(group, GROUP)
        self.assertEqual(flags, T.ORIGIN_PC | 0x0D)
        self.assertEqual(payload[0:3], file_req(8, F_GROUP)[0:3])

    def test_records_written_by_a_download_are_read_back(self):
        size, used = self.file_info(F_GROUP)
        self.assertGreater(size, 0)
        original = self.read_records(F_GROUP, 0, 2)
        self.assertEqual(len(original), 2 * size)
        changed = bytes((b + 1) & 0xFF for b in original[size:])
        a = self.ask(request(0x3207, file_req(8, F_GROUP, 1, 1, changed), flags=T.ORIGIN_REG | 0x0C))
        self.assertEqual((a[0], a[1], a[2], result(a)), (wire(0x3207), T.ORIGIN_REG | 0x0D, 9, 0))
        self.assertEqual(self.read_records(F_GROUP, 0, 2), original[:size] + changed)
        # put it back
        self.assertEqual(result(self.ask(request(0x3207, file_req(8, F_GROUP, 1, 1, original[size:])))), 0)

    def test_journal_information(self):
        a = self.ask(request(0x3607, file_req(8, F_EJ)))
        self.assertEqual(a[2], 14, "answered %d" % result(a) if a[2] == 9 else "")

    def test_echo_id_query_time_and_kitchen_order_numbers(self):
        a = self.ask(request(0x9998, bytes(range(100)), flags=T.ORIGIN_REG))
        self.assertEqual((a[1], a[2], a[4]), (0x2D, 92, bytes(range(92))))
        a = self.ask(request(0x6A07, b"\x04", group=(7, 7)))
        self.assertEqual((a[2], a[4][1:4]), (6, bytes([0x01, 0x02, 0x05])))
        a = self.ask(request(0x3907, b"\x03\x00\x01\x00"))
        self.assertEqual(a[2], 12)
        first = struct.unpack("<i", self.ask(request(0x6A06, b"\x04"))[4][1:5])[0]
        second = struct.unpack("<i", self.ask(request(0x6A06, b"\x04"))[4][1:5])[0]
        self.assertNotEqual(first, second)

    def test_unknown_and_unbuilt_commands_are_answered_minus_57(self):
        # 0x6EE3 asks the table states of a fifth check-tracking file: refused.
        for command, payload in ((0x350F, b""), (0x4A05, bytes(89)), (0x6EE3, b"\x03\x00\x00\x00\x05")):
            a = self.ask(request(command, payload))
            self.assertEqual((a[0], a[1] & T.ERROR, result(a)), (wire(command), T.ERROR, -57), hex(command))

    def test_grand_totals_and_a_z_reset_asked_by_another_terminal(self):
        # 0x2109: [0] 8, [1-2] the financial file, [7] 1; the answer echoes
        # bytes 0-8 and carries gross, net and negative as 10 packed-BCD bytes.
        ask = file_req(8, F_FIN1)[:7] + b"\x01\x00"
        a = self.ask(request(0x2109, ask, flags=T.ORIGIN_REG | 0x0C))
        self.assertEqual(a[2], 39, "answered %d" % result(a) if a[2] == 9 else "")
        self.assertEqual(a[4][:9], ask)
        for i in range(3):
            total = a[4][9 + 10 * i:19 + 10 * i]
            self.assertTrue(all((b >> 4) <= 9 for b in total) and all((b & 0x0F) <= 9 for b in total[:9]), total)

        # 0x4A05: [0] 88, [1-2] totals file, [3-4] report, [5-88] the job
        # options; the Z of the GROUPS report (17) clears the group totals.
        size, used = self.file_info(F_GRP1)
        self.assertGreater(used, 1)
        filled = bytes([0x11]) * size * 2
        self.assertEqual(result(self.ask(request(0x3207, file_req(8, F_GRP1, 0, 2, filled)))), 0)
        self.assertEqual(self.read_records(F_GRP1, 0, 2), filled)
        reset = struct.pack("<BHH", 88, F_GRP1, 17) + bytes(84)
        a = self.ask(request(0x4A05, reset, flags=T.ORIGIN_REG | 0x0C))
        self.assertEqual((a[0], a[2], result(a)), (wire(0x4A05), 9, 0))
        self.assertEqual(self.read_records(F_GRP1, 0, 2), bytes(size * 2))

        # A PLU range whose codes are no numbers is refused, and clears nothing.
        options = bytearray(84)
        options[14:33] = b"12x".ljust(19, b"\x00")
        options[33:52] = b"99".ljust(19, b"\x00")
        a = self.ask(request(0x4A05, struct.pack("<BHH", 88, F_PLU1, 4) + bytes(options)))
        self.assertEqual(result(a), -57)

    def test_malformed_packets_are_refused_and_good_ones_in_one_write_answered(self):
        plu_before = self.read_records(F_GROUP, 0, 3)
        size, _ = self.file_info(F_GROUP)
        # A payload length over 3000: the link is closed, nothing answered.
        with T.Link(1, ME) as link:
            link.send(request(0x3607, file_req(8, F_GROUP), length=3001) + bytes(100))
            self.assertTrue(link.closed_by_peer())
        # A length longer than the bytes sent: nothing is served.
        with T.Link(1, ME) as link:
            link.send(request(0x3207, file_req(8, F_GROUP, 0, 1, bytes(size)), length=9 + size + 50))
            with self.assertRaises(socket.timeout):
                link.read_packet(timeout=1.0)
        # A download whose records pass its payload.
        a = self.ask(request(0x3207, file_req(8, F_GROUP, 0, 3, bytes(size))))
        self.assertEqual(result(a), -57)
        # An echo under 8 bytes.
        self.assertEqual(result(self.ask(request(0x9998, b"\x01\x02\x03"))), -57)
        # A foreign group, and group 0,0: dropped without an answer.
        for group in ((9, 9), (0, 0)):
            with T.Link(1, ME) as link:
                link.send(request(0x2408, struct.pack("<BH", 88, F_GROUP), group=group))
                with self.assertRaises(socket.timeout):
                    link.read_packet(timeout=1.0)
        # The id query and a read from outside the range: the link is closed.
        for data in (request(0x6A07, b"\x04"), request(0x3707, file_req(8, F_GROUP, 0, 1))):
            with T.Link(1, STRANGER) as link:
                link.send(data)
                self.assertTrue(link.closed_by_peer())
        # Zeroing a programming file.
        self.assertEqual(result(self.ask(request(0x2408, struct.pack("<BH", 88, F_GROUP)))), -69)
        # Two good requests in one write: both answered, in order.
        with T.Link(1, ME) as link:
            link.send(request(0x3607, file_req(8, F_GROUP)) + request(0x9998, bytes(20)))
            first, second = link.read_packet(), link.read_packet()
        self.assertEqual((first[0], first[2]), (wire(0x3607), 7))
        self.assertEqual((second[0], second[2]), (0x9998, 12))
        self.assertEqual(self.read_records(F_GROUP, 0, 3), plu_before)

    def test_two_requests_in_one_write_are_both_answered_every_time(self):
        # However the bytes fall into the terminal's reads, the request behind
        # the first is kept and served; the echo carries the round's number.
        size, _ = self.file_info(F_GROUP)
        missing = []
        for i in range(100):
            echo = struct.pack("<I", i) + bytes(8)
            with T.Link(1, ME) as link:
                link.send(request(0x3607, file_req(8, F_GROUP)) + request(0x9998, echo))
                try:
                    first, second = link.read_packet(), link.read_packet()
                except socket.timeout:
                    first = second = None
            if not (first and second and (first[0], first[4][3:5]) == (wire(0x3607), struct.pack("<H", size))
                    and (second[0], second[4]) == (0x9998, echo[:len(echo) - 8])):
                missing.append(i)
        self.assertEqual(missing, [])

    def test_requests_of_several_terminals_at_once_are_each_served_as_sent(self):
        # Eight terminals read at once, so that packets wait while the request
        # task serves another: each must be served with the command its sender
        # meant, whichever way it reached the request task.
        expected = self.read_records(F_GROUP, 0, 2)
        wrong = []

        def reader(n):
            for _ in range(25):
                try:
                    a = self.ask(request(0x3707, file_req(8, F_GROUP, 0, 2)), source=T.address(n))
                except OSError as e:
                    wrong.append((n, repr(e)))
                    continue
                if a is None or (a[0], a[1] & T.ERROR, a[4][9:]) != (wire(0x3707), 0, expected):
                    wrong.append((n, a and (hex(a[0]), a[1], result(a) if a[1] & T.ERROR else a[4][:9])))

        readers = [threading.Thread(target=reader, args=(n,)) for n in range(2, 10)]
        for r in readers:
            r.start()
        for r in readers:
            r.join()
        self.assertEqual(wrong, [])

    def test_downloads_of_the_plu_index_are_answered(self):
        a = self.ask(request(0x3207, file_req(8, F_PLU_INX, 0, 2, bytes(8))))
        self.assertEqual(result(a), 0)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main()
