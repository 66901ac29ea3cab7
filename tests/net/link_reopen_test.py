"""A peer that opens its next link as soon as it is done with the last.

    python3 link_reopen_test.py ZOQ900_BINARY KEYSCRIPT_BINARY

Terminal 1 runs as a process that takes one link at a time from an address.
A requester reads its answer, closes its link and opens the next at once (or
sends a packet it wants no answer to and closes at once): the terminal may
meet the new link before it has seen the old one end, or while it still
serves the old one's packet. Every request on the new link must be served,
and no link pushed out. Each wait is a deadline, never a measured speed.
"""

import struct
import sys
import unittest

import terminals as T

BINARY = KEYSCRIPT = None
ROUNDS = 100
DEADLINE = 10
F_GROUP = 1
PEER = T.address(2)


def read_request():
    """0x3707: [0] 8, [1-2] file, [3-4] first record, [5-6] 0, [7-8] count."""
    return T.request(0x3707, T.ORIGIN_REG, struct.pack("<BHHHH", 8, F_GROUP, 0, 0, 1))


class LinkReopenTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.shop = T.Installation(BINARY, count=1, keyscript=KEYSCRIPT, settings={"net.links_per_peer": "1"})
        cls.shop.__enter__()
        cls.shop[1].wait_for(r"network: listening on", timeout=30)

    @classmethod
    def tearDownClass(cls):
        cls.shop.__exit__(None, None, None)

    def setUp(self):
        self.t1 = self.shop[1]
        self.start = self.t1.mark()

    def tearDown(self):
        self.assertTrue(self.t1.alive(), "terminal 1 ended")
        pushed = [l for l in self.t1.lines_since(self.start) if "network: link from" in l]
        self.assertEqual(pushed, [], "links of the peer were closed")

    def read(self, link):
        link.send(read_request())
        answer = link.read_packet(timeout=DEADLINE)
        self.assertIsNotNone(answer, "the link was closed unanswered")
        self.assertEqual((answer[0], answer[1] & T.ERROR), (T.served(0x3707), 0), answer)

    def test_reads_each_on_a_link_opened_as_the_last_closes(self):
        for _ in range(ROUNDS):
            with T.Link(1, PEER, timeout=DEADLINE) as link:
                self.read(link)

    def test_a_packet_sent_without_waiting_then_a_read_on_the_next_link(self):
        for _ in range(ROUNDS):
            with T.Link(1, PEER, timeout=DEADLINE) as link:
                link.send(read_request())
            with T.Link(1, PEER, timeout=DEADLINE) as link:
                self.read(link)


if __name__ == "__main__":
    BINARY, KEYSCRIPT = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main()
