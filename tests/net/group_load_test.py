"""A whole group asking one terminal, alone and beside peers that hold links and say nothing.

    python3 group_load_test.py ZOQ900_BINARY KEYSCRIPT_BINARY

Terminal 1 runs as a process with the PC link over TCP and a link wait of an
hour, so that no link it holds is closed for taking too long while a test
runs: what lets a waiting peer in is the rule for the link entries alone.
The clients read a group record from every address of the served range
(terminals 1 to 32). Nothing here is timed: a test counts the requests that
went unanswered and the connections the client's system had to try again.
"""

import socket
import struct
import sys
import threading
import time
import unittest

import pc_client as pc
import terminals as T

BINARY = KEYSCRIPT = None
GROUP = 32
ROUNDS = 5  # requests of each terminal beside the slow peers
F_GROUP = 1
ID = bytes(T.INSTALLATION_ID)
UNKNOWN = 0x9F  # a PC command the terminal does not know: answered DLE NAK
# Far beyond what any request takes, even on a loaded machine: a request
# still unanswered then waits behind links that are never given up.
ANSWER_WAIT = 30
TCP_INFO_LEN, TOTAL_RETRANS = 104, 100  # struct tcp_info: tcpi_total_retrans


def read_request():
    """0x3707: [0] 8, [1-2] file, [3-4] first record, [5-6] 0, [7-8] count."""
    return T.request(0x3707, T.ORIGIN_REG, struct.pack("<BHHHH", 8, F_GROUP, 0, 0, 1))


def ask(source, barrier=None):
    """One record read from `source`, connecting once all at the barrier have come:
    (answered, segments the client's system had to send again)."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    with sock:
        sock.bind((source, 0))
        sock.settimeout(ANSWER_WAIT)
        if barrier is not None:
            barrier.wait()
        sock.connect((T.address(1), T.PORT))
        sock.sendall(read_request())
        data = b""
        while len(data) < T.HEAD or len(data) < T.HEAD + struct.unpack("<H", data[4:6])[0]:
            chunk = sock.recv(T.HEAD + T.MAX_PAYLOAD)
            if not chunk:
                break
            data += chunk
        info = sock.getsockopt(socket.IPPROTO_TCP, socket.TCP_INFO, TCP_INFO_LEN)
    resent = struct.unpack_from("<I", info, TOTAL_RETRANS)[0]
    if len(data) < T.HEAD:
        return False, resent
    command, flags = struct.unpack("<HH", data[:4])
    return command == T.served(0x3707) and not flags & T.ERROR, resent


class SlowPeers:
    """Peers of the range that take links and never finish a packet: `holders`
    links that send part of a head and then nothing (each opened again a
    little after the terminal gives it up), and `drips` peers that send whole
    requests one byte at a time."""

    def __init__(self, holder_sources, drip_sources, drip_gap=0.1):
        self.stop = threading.Event()
        self.lock = threading.Lock()
        self.opened = 0
        self.drip_asked = self.drip_answered = 0
        self.threads = [threading.Thread(target=self._hold, args=(s, i)) for i, s in enumerate(holder_sources)]
        self.threads += [threading.Thread(target=self._drip, args=(s, drip_gap)) for s in drip_sources]
        for t in self.threads:
            t.start()

    def _hold(self, source, i):
        part = read_request()[:1 + i % (T.HEAD - 1)]
        while not self.stop.is_set():
            try:
                link = T.Link(1, source, timeout=1.0)
            except OSError:
                continue  # waiting in the backlog: try again
            with link:
                link.send(part)
                with self.lock:
                    self.opened += 1
                while not self.stop.is_set() and not link.closed_by_peer(timeout=0.2):
                    pass
            self.stop.wait(0.05)

    def _drip(self, source, gap):
        while not self.stop.is_set():
            with self.lock:
                self.drip_asked += 1
            try:
                with T.Link(1, source, timeout=ANSWER_WAIT) as link:
                    for b in read_request():
                        link.send(bytes([b]))
                        self.stop.wait(gap)
                    answer = link.read_packet(timeout=ANSWER_WAIT)
            except OSError:
                answer = None
            if answer is not None:
                with self.lock:
                    self.drip_answered += 1

    def wait_opened(self, count):
        """Until the holders have opened `count` links (taken, or waiting to be)."""
        end = time.monotonic() + ANSWER_WAIT
        while time.monotonic() < end:
            with self.lock:
                if self.opened >= count:
                    return
            time.sleep(0.05)
        raise AssertionError("the slow peers opened %d links, not %d" % (self.opened, count))

    def end(self):
        self.stop.set()
        for t in self.threads:
            t.join()


class GroupLoadTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pc_port = pc.free_port()
        cls.shop = T.Installation(BINARY, count=1, keyscript=KEYSCRIPT, program=lambda n: [pc.ETHERNET_PC],
                                  settings={"net.link_wait_s": "3600", "pc.port": str(cls.pc_port)})
        cls.shop.__enter__()
        cls.shop[1].wait_for(r"PC link: listening on .* port %d" % cls.pc_port, timeout=30)

    @classmethod
    def tearDownClass(cls):
        cls.shop.__exit__(None, None, None)

    def tearDown(self):
        self.assertTrue(self.shop[1].alive(), "terminal 1 ended")

    def test_a_whole_group_connecting_at_once_is_taken_without_a_second_try(self):
        for _ in range(3):
            barrier = threading.Barrier(GROUP)
            results = [None] * GROUP

            def one(n):
                try:
                    results[n - 1] = ask(T.address(n), barrier)
                except OSError as e:
                    results[n - 1] = (False, repr(e))

            threads = [threading.Thread(target=one, args=(n,)) for n in range(1, GROUP + 1)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            self.assertEqual([n for n, r in enumerate(results, 1) if not r[0]], [], results)
            self.assertEqual([n for n, r in enumerate(results, 1) if r[1] != 0], [],
                             "connections tried again (segments resent): %s" % results)

    def test_the_group_is_served_while_silent_links_fill_every_entry_and_drips_go_on(self):
        # Four links (the most one address holds) from each address of the
        # upper half of the range: every entry a terminal link may take is
        # wanted by a peer that says nothing.
        holders = [T.address(n) for n in range(GROUP // 2 + 1, GROUP + 1) for _ in range(4)]
        slow = SlowPeers(holders, [T.address(n) for n in range(1, 5)])
        failed = []
        try:
            slow.wait_opened(len(holders))
            # The PC's entry is its own.
            mark = self.shop[1].mark()
            link = pc.TcpLink(T.address(1), self.pc_port)
            try:
                self.shop[1].wait_for(r"PC link: a PC from", start=mark, timeout=ANSWER_WAIT)
                self.assertEqual(link.exchange(pc.command(UNKNOWN, 0, ID, 3, 5)), pc.ANSWER_NAK)
            finally:
                link.close()

            def client(n):
                for _ in range(ROUNDS):
                    try:
                        answered = ask(T.address(n))[0]
                    except OSError:
                        answered = False
                    if not answered:
                        failed.append(n)

            threads = [threading.Thread(target=client, args=(n,)) for n in range(1, GROUP + 1)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
        finally:
            slow.end()
        self.assertEqual(failed, [], "requests of these terminals went unanswered")
        self.assertGreaterEqual(slow.drip_asked, 4)
        self.assertEqual(slow.drip_answered, slow.drip_asked, "a peer sending slowly was cut off")


if __name__ == "__main__":
    BINARY, KEYSCRIPT = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main()
