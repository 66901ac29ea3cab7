"""Peers that open links and go quiet, against a real terminal.

    python3 silent_peers_test.py ZOQ900_BINARY KEYSCRIPT_BINARY

Terminal 1 runs as a process with a short link wait (LINK_WAIT seconds for a
link to bring a whole packet), two links at most from one address and the PC
link over TCP. Quiet links are opened from addresses of the terminals' range;
a record read from terminal 3's address (and from one that left half a
request behind) must still be answered, and a second
PC must get in once the first has been silent for the link wait. Each wait
below is a deadline derived from those settings, never a measured speed.
"""

import re
import struct
import sys
import time
import unittest

import pc_client as pc
import terminals as T

BINARY = KEYSCRIPT = None
LINK_WAIT = 2
PER_PEER = 2
ID = bytes(T.INSTALLATION_ID)
UNKNOWN = 0x9F  # a PC command the terminal does not know: answered DLE NAK
F_GROUP = 1
# The longest a request may wait in line behind quiet links: they are closed
# after the link wait, then it is served within the answer wait; the rest is
# room for a loaded machine.
DEADLINE = LINK_WAIT + 1 + 10


def read_request():
    """0x3707: [0] 8, [1-2] file, [3-4] first record, [5-6] 0, [7-8] count."""
    return T.request(0x3707, T.ORIGIN_REG, struct.pack("<BHHHH", 8, F_GROUP, 0, 0, 1))


class SilentPeersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pc_port = pc.free_port()
        cls.shop = T.Installation(BINARY, count=1, keyscript=KEYSCRIPT, program=lambda n: [pc.ETHERNET_PC],
                                  settings={"net.link_wait_s": str(LINK_WAIT), "net.links_per_peer": str(PER_PEER),
                                            "pc.port": str(cls.pc_port)})
        cls.shop.__enter__()
        cls.shop[1].wait_for(r"PC link: listening on %s port %d" % (re.escape(T.address(1)), cls.pc_port), timeout=30)

    @classmethod
    def tearDownClass(cls):
        cls.shop.__exit__(None, None, None)

    def setUp(self):
        self.t1 = self.shop[1]
        self.start = self.t1.mark()
        self.held = []

    def tearDown(self):
        for s in self.held:
            s.close()
        self.assertTrue(self.t1.alive(), "terminal 1 ended")

    def quiet_link(self, source, data=b""):
        """A link from `source` that sends `data` (nothing, or part of a packet) and then nothing more."""
        try:
            link = T.Link(1, source, timeout=1.0)
        except OSError:
            return None  # refused, or left waiting to be taken: holds no link entry
        self.held.append(link)
        if data:
            link.send(data)
        return link

    def assert_read_answered(self, source=T.address(3)):
        with T.Link(1, source, timeout=DEADLINE) as link:
            link.send(read_request())
            answer = link.read_packet(timeout=DEADLINE)
        self.assertIsNotNone(answer, "terminal 1 closed the link unanswered")
        command, flags, length, group, payload = answer
        self.assertEqual((command, flags & T.ERROR), (T.served(0x3707), 0), answer)
        self.assertGreater(length, 9, "no record in the answer")

    def test_a_hundred_idle_links_and_a_half_packet_peer_leave_room_for_a_read(self):
        half = read_request()[:5]
        for _ in range(100):
            self.quiet_link(T.address(5))
        halves = [self.quiet_link(T.address(6), half) for _ in range(5)]
        self.assert_read_answered()
        # A terminal that left half a request behind (it lost power) asks again:
        # a link holding part of a packet gives way to it at once.
        self.assert_read_answered(T.address(6))
        self.t1.wait_for(r"network: link from %s, which holds %d: its link silent longest closed, 5 bytes dropped"
                         % (re.escape(T.address(6)), PER_PEER), start=self.start)
        # The quiet links beyond the two of an address were closed as they came
        # (or, once one had been quiet for a while, took its place).
        self.t1.wait_for(r"network: link from %s, (whose %d links carry requests or were opened just now: closed|"
                         r"which holds %d: its link silent longest closed, 0 bytes dropped)"
                         % (re.escape(T.address(5)), PER_PEER, PER_PEER), start=self.start)
        # The half packets are dropped with their links after the link wait.
        kept = [l for l in halves if l is not None and not l.closed_by_peer(timeout=0.2)]
        self.assertLessEqual(len(kept), PER_PEER)
        for link in kept:
            self.assertTrue(link.closed_by_peer(timeout=DEADLINE))
        self.t1.wait_for(r"network: link from REG 6 brought no whole packet within %d s: closed, 5 bytes dropped"
                         % LINK_WAIT, start=self.start)

    def test_a_new_link_keeps_its_place_while_half_sent_links_of_its_address_come_and_go(self):
        # A peer leaving half packets on the address of a terminal, opening a
        # new one each time one is closed: the terminal's link, opened before
        # its request is on its way, is not the one given up.
        half = read_request()[:5]
        source = T.address(7)
        for _ in range(PER_PEER):
            self.quiet_link(source, half)
        asker = T.Link(1, source, timeout=DEADLINE)
        self.held.append(asker)
        for _ in range(2 * PER_PEER):
            self.quiet_link(source, half)
        asker.send(read_request())
        answer = asker.read_packet(timeout=DEADLINE)
        self.assertIsNotNone(answer, "the terminal's link was given up for a half-sent one")
        self.assertEqual(answer[0], T.served(0x3707))

    def test_quiet_links_of_ten_terminals_are_closed_and_a_read_waiting_behind_them_is_served(self):
        # Every link entry held, by links that never finish a packet.
        for n in range(10, 20):
            self.quiet_link(T.address(n), read_request()[:n % 3 * 4])
        self.assert_read_answered()

    def test_a_silent_pc_gives_way_to_another_once_silent_for_the_link_wait(self):
        first = pc.TcpLink(T.address(1), self.pc_port)
        self.held.append(first)
        self.t1.wait_for(r"PC link: a PC from", start=self.start)
        first.send_raw(pc.TCP_HEAD + pc.frame(pc.command(UNKNOWN, 0, ID, 3, 5))[:4])  # half a unit, then silence
        # At first the PC holds the link: a second is answered DLE NAK and closed.
        second = pc.TcpLink(T.address(1), self.pc_port)
        self.assertEqual(second.read_answer(), pc.ANSWER_NAK)
        self.assertTrue(second.closed_by_peer())
        second.close()
        # Once it has been silent for the link wait, the next PC that calls is taken.
        end = time.monotonic() + DEADLINE
        while True:
            self.assertLess(time.monotonic(), end, "the silent PC still keeps others out")
            mark = self.t1.mark()
            second = pc.TcpLink(T.address(1), self.pc_port)
            self.held.append(second)
            i = self.t1.wait_for(r"PC link: (the PC silent for \d+ s gives way to a PC|a second PC) from", start=mark)
            if "gives way" in self.t1.lines_since(i)[0]:
                break
            time.sleep(0.2)  # refused: call again a little later
        self.assertTrue(first.closed_by_peer())
        self.assertEqual(second.exchange(pc.command(UNKNOWN, 0, ID, 3, 5)), pc.ANSWER_NAK)
        self.t1.wait_for(r"PC link: command 0x9F file 0 terminals 3 to 5", start=mark)


if __name__ == "__main__":
    BINARY, KEYSCRIPT = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main()
