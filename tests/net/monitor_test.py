"""The network monitor of real terminals, met by a packet client.

    python3 monitor_test.py ZOQ900_BINARY

Terminals 1 and 2 of an installation with the id 01 02 05 (group 01 02, the
commands shifted by 5) run as processes; the client speaks from loopback
addresses of terminal 3 (127.0.0.13, in the terminals' range) and of
127.0.0.99 (outside it). The request server is not there yet, so what the
terminal takes is read from its console: each packet handed to the request
task is traced with its command as served, its size and its source terminal.
"""

import socket
import sys
import time
import unittest

import terminals as T

BINARY = None
ID_SHIFT = 5
GROUP = (0x01, 0x02)
ME = T.address(3)


def handed(command, size, source=3):
    return r"network: packet 0x%04X of %d bytes from REG %d handed on" % (command, size, source)


class MonitorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.answers = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        cls.answers.bind((ME, 0))
        cls.shop = T.Installation(BINARY, count=2, settings={
            "net.installation_id": "010205",
            "net.discovery_answer_port": str(cls.answers.getsockname()[1]),
        })
        cls.shop.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.shop.__exit__(None, None, None)
        cls.answers.close()

    def setUp(self):
        self.t1 = self.shop[1]
        self.start = self.t1.mark()

    def tearDown(self):
        self.assertTrue(self.t1.alive(), "terminal 1 ended")

    def request(self, command, payload=b"", group=GROUP):
        """A request as this installation's terminal 3 sends it: the command shifted."""
        wire = command if command in (0x6A07, 0x9998) else (command - ID_SHIFT) & 0xFFFF
        return T.packet(wire, T.ORIGIN_REG, payload, group)

    def test_a_packet_is_handed_on_with_its_command_as_sent_and_the_link_stays_open(self):
        with T.Link(1, ME) as link:
            link.send(self.request(0x3607, b"\x08\x64\x00"))
            self.t1.wait_for(handed(0x3607, 11), start=self.start)
            link.send(self.request(0x3707, b"\x08" * 9))
            self.t1.wait_for(handed(0x3707, 17), start=self.start)

    def test_a_packet_in_parts_is_handed_on_when_whole(self):
        data = self.request(0x3207, bytes(range(100)))
        with T.Link(1, ME) as link:
            link.send(data[:60])
            time.sleep(0.3)
            self.assertFalse(any("handed on" in l for l in self.t1.lines_since(self.start)))
            link.send(data[60:])
            self.t1.wait_for(handed(0x3207, 108), start=self.start)

    def test_two_packets_in_one_write_are_both_handed_on_in_order(self):
        with T.Link(1, ME) as link:
            link.send(self.request(0x3607, b"\x01\x02\x03") + self.request(0x9998, b"echo" * 5))
            first = self.t1.wait_for(handed(0x3607, 11), start=self.start)
            self.t1.wait_for(handed(0x9998, 28), start=first + 1)

    def test_refused_packets_and_links(self):
        # Each case: what is sent, the console line that says it was refused
        # (None: nothing is said), and whether the terminal closes the link.
        cases = [
            ("payload over 3000", T.packet(0x3602, T.ORIGIN_REG, b"x" * 20, GROUP, length=3001),
             r"announces 3001 payload bytes \(at most 3000\): link closed", True),
            ("another shop's group", T.packet(0x3602, T.ORIGIN_REG, b"abc", (0x01, 0x03)),
             r"packet 0x3602 from REG 3 of group 0103 is not of this installation: dropped", False),
            ("group 0,0 of a blank id", T.packet(0x3607, T.ORIGIN_REG, b"abc", (0, 0)),
             r"packet 0x3607 from REG 3 of group 0000 is not of this installation: dropped", False),
            ("length longer than the bytes sent", T.packet(0x3602, T.ORIGIN_REG, b"abc", GROUP, length=100),
             None, False),
        ]
        for name, data, said, closes in cases:
            with self.subTest(name):
                start = self.t1.mark()
                with T.Link(1, ME) as link:
                    link.send(data)
                    if said:
                        self.t1.wait_for(said, start=start)
                    self.assertEqual(link.closed_by_peer(timeout=0.5), closes)
                    # A good packet on a link that is still open is taken after the refused one.
                    if not closes:
                        link.send(self.request(0x9998, b"ok"))
                        if said:
                            self.t1.wait_for(handed(0x9998, 10), start=start)
                time.sleep(0.1)
                taken = [l for l in self.t1.lines_since(start) if "handed on" in l and "0x9998" not in l]
                self.assertEqual(taken, [], name)

    def test_a_link_from_outside_the_terminals_range_is_closed_unserved(self):
        for command, group in ((0x3602, GROUP), (0x9998, GROUP), (0x6A07, (0, 0))):
            with self.subTest(hex(command)):
                start = self.t1.mark()
                with T.Link(1, T.address(89)) as link:
                    self.t1.wait_for(r"link from 127\.0\.0\.99, outside the terminals' range: closed", start=start)
                    try:
                        link.send(T.packet(command, T.ORIGIN_REG, b"\x04", group))
                    except OSError:
                        pass
                    self.assertTrue(link.closed_by_peer())
                time.sleep(0.1)
                self.assertFalse(any("handed on" in l for l in self.t1.lines_since(start)))

    def test_id_query_and_echo_pass_any_group_unshifted(self):
        with T.Link(1, ME) as link:
            link.send(T.packet(0x9998, T.ORIGIN_REG, b"echo", (0x07, 0x07)))
            self.t1.wait_for(handed(0x9998, 12), start=self.start)
            link.send(T.packet(0x6A07, T.ORIGIN_REG, b"\x04", (0, 0)))
            self.t1.wait_for(handed(0x6A07, 9), start=self.start)

    def test_terminal_2_serves_its_own_address_and_its_peer(self):
        t2 = self.shop[2]
        start = t2.mark()
        with T.Link(2, T.address(1)) as link:
            link.send(self.request(0x3607, b"\x00\x01\x00"))
            t2.wait_for(handed(0x3607, 11, source=1), start=start)

    def test_discovery_is_answered_by_the_wanted_terminal(self):
        request = bytes([0x10, 0x02, 0xA1, 3, 2, 0x10, 0x03])
        self.answers.settimeout(3)
        for n in (1, 2):
            self.answers.sendto(request, (T.address(n), 2001))
        data, sender = self.answers.recvfrom(100)
        self.assertEqual(data, bytes([0x10, 0x02, 0xA2, 2, 0x10, 0x03]))
        self.assertEqual(sender[0], T.address(2))
        self.answers.settimeout(0.3)
        with self.assertRaises(socket.timeout):
            self.answers.recvfrom(100)  # terminal 1 was not asked


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
