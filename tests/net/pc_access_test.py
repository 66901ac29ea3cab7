"""Which PCs the PC link takes over TCP, and whether a PC may download the program.

    python3 pc_access_test.py ZOQ900_BINARY KEYSCRIPT_BINARY

Terminals 1 to 3 take the back-office PC over TCP (S-mode "PC CONNECTION
TYPE" Ethernet), each on a free port of its own address. Terminal 1 lists
the PCs it takes (pc.allowed_peers 127.0.0.5 and 127.0.0.6, a comment
behind them) and refuses downloads of the application program
(pc.program_download 0); terminal 2 lists no PC, so any is taken, and allows
the program in so many words (pc.program_download 1), until its settings
file is changed while it runs; terminal 3 lists an entry that is no
address and listens on every address of the host (pc.bind 0.0.0.0). The PC
client speaks from chosen loopback addresses.
"""

import os
import re
import sys
import unittest

import pc_client as pc
import terminals as T

BINARY = KEYSCRIPT = None
ID = bytes(T.INSTALLATION_ID)
UNKNOWN = 0x9F  # a command the terminal does not know: DLE NAK, traced on the console
LISTED, ALSO_LISTED, UNLISTED = "127.0.0.5", "127.0.0.6", "127.0.0.7"
PORTS = {}


class PcAccessTest(unittest.TestCase):
    def tearDown(self):
        for n in (1, 2, 3):
            self.assertTrue(self.shop[n].alive(), "terminal %d ended" % n)

    def served(self, t, link, mark):
        """The PC on `link` gets its command to `t` through: DLE NAK to an unknown code, traced."""
        self.assertEqual(link.exchange(pc.command(UNKNOWN, 0, ID)), pc.ANSWER_NAK)
        t.wait_for(r"PC link: command 0x9F file 0", start=mark)

    def test_only_listed_addresses_are_taken_and_a_stranger_gets_no_answer(self):
        t = self.shop[1]
        refused = r"PC link: a connection from 127\.0\.0\.7, not in pc\.allowed_peers: closed"
        # Alone, and while a listed PC holds the link: the stranger is closed
        # without a byte (not even the NAK a second PC gets) and the PC
        # holding the link is not disturbed.
        for holder in (None, LISTED):
            with self.subTest(holder=holder):
                mark = t.mark()
                first = holder and pc.tcp_link(t, PORTS[1], mark, source=holder)
                stranger = pc.TcpLink(pc.terminal_address(t), PORTS[1], source=UNLISTED)
                try:
                    stranger.send_frame(pc.frame(pc.command(UNKNOWN, 0, ID)))
                except OSError:
                    pass
                self.assertTrue(stranger.closed_by_peer())
                self.assertEqual(stranger.pending, b"")
                stranger.close()
                t.wait_for(refused, start=mark)
                if first:
                    self.served(t, first, mark)
                    first.close()
                    t.wait_for(r"PC link: the PC left", start=mark)
                lines = t.lines_since(mark)
                self.assertEqual(len([l for l in lines if re.search(refused, l)]), 1, lines)
                self.assertFalse([l for l in lines if "127.0.0.7" in l and not re.search(refused, l)], lines)
        # Each listed address is taken.
        for source in (LISTED, ALSO_LISTED):
            with self.subTest(source=source):
                mark = t.mark()
                link = pc.tcp_link(t, PORTS[1], mark, source=source)
                self.served(t, link, mark)
                link.close()
                t.wait_for(r"PC link: the PC left", start=mark)

    def test_without_a_list_a_pc_from_any_address_is_taken(self):
        t = self.shop[2]
        mark = t.mark()
        link = pc.tcp_link(t, PORTS[2], mark, source=UNLISTED)
        self.served(t, link, mark)
        link.close()
        t.wait_for(r"PC link: the PC left", start=mark)

    def test_a_changed_settings_file_acts_on_the_next_pc_without_a_restart(self):
        t = self.shop[2]
        path = os.path.join(t.root, "etc", "settings.conf")
        with open(path) as f:
            old = f.read()
        kept = [l for l in old.splitlines() if l.split("=")[0].strip() not in ("pc.allowed_peers", "pc.program_download")]
        try:
            with open(path, "w") as f:
                f.write("\n".join(kept + ["pc.allowed_peers = %s   # the office PC alone" % LISTED,
                                           "pc.program_download = 0"]) + "\n")
            mark = t.mark()
            stranger = pc.TcpLink(pc.terminal_address(t), PORTS[2], source=UNLISTED)
            self.assertTrue(stranger.closed_by_peer())
            stranger.close()
            t.wait_for(r"PC link: a connection from 127\.0\.0\.7, not in pc\.allowed_peers: closed", start=mark)
            link = pc.tcp_link(t, PORTS[2], mark, source=LISTED)
            try:
                self.assertEqual(link.exchange(pc.command(0xF0, 364, ID)), pc.ANSWER_NAK)
                t.wait_for(r"PC link: download of the application program refused", start=mark)
                link.send_frame(pc.ANSWER_EOT)
            finally:
                link.close()
            t.wait_for(r"PC link: the PC left", start=mark)
        finally:
            with open(path, "w") as f:
                f.write(old)

    def test_an_entry_that_is_no_address_is_named_at_start_before_any_pc_calls(self):
        t = self.shop[3]
        t.wait_for(r'setting pc\.allowed_peers: "office" is not an IPv4 address: no PC is taken', start=0)
        self.assertFalse([l for l in t.lines_since(0) if "PC link: a" in l])

    def test_a_program_download_is_refused_or_taken_as_the_setting_says(self):
        chunk = bytes([0x21]) * 700
        for n, refused in ((1, True), (2, False)):
            with self.subTest(terminal=n):
                t = self.shop[n]
                bin_dir = os.path.join(t.root, "bin")
                mark = t.mark()
                link = pc.tcp_link(t, PORTS[n], mark, source=LISTED)
                try:
                    answer = link.exchange(pc.command(0xF0, 364, ID))
                    if refused:
                        self.assertEqual(answer, pc.ANSWER_NAK)
                        t.wait_for(r"PC link: download of the application program refused "
                                   r"\(setting pc\.program_download\)", start=mark)
                        # Nothing was begun, and another file is still taken.
                        for name in ("zoq900.new", "zoq900.new.part"):
                            self.assertFalse(os.path.exists(os.path.join(bin_dir, name)), name)
                        self.assertEqual(link.exchange(pc.command(0xF0, 358, ID)), pc.ANSWER_ACK)
                    else:
                        self.assertEqual(answer, pc.ANSWER_ACK)
                        self.assertEqual(link.exchange(pc.program_frame(0, chunk)), pc.ANSWER_ACK)
                    link.send_frame(pc.ANSWER_EOT)
                    if not refused:
                        t.wait_for(r"PC link: .*zoq900\.new written", start=mark)
                        with open(os.path.join(bin_dir, "zoq900.new"), "rb") as f:
                            self.assertEqual(f.read(), chunk)
                finally:
                    link.close()
                t.wait_for(r"PC link: the PC left", start=mark)


def main():
    global BINARY, KEYSCRIPT
    BINARY, KEYSCRIPT = sys.argv[1], sys.argv[2]
    PORTS[1], PORTS[2], PORTS[3] = pc.free_port(), pc.free_port(), pc.free_port()
    per = {1: {"pc.port": str(PORTS[1]), "pc.allowed_peers": "%s, %s  # the back office" % (LISTED, ALSO_LISTED),
               "pc.program_download": "0"},
           2: {"pc.port": str(PORTS[2]), "pc.program_download": "1"},
           3: {"pc.port": str(PORTS[3]), "pc.allowed_peers": "127.0.0.5 office", "pc.bind": "0.0.0.0"}}
    shop = T.Installation(BINARY, count=3, settings={"pc.frame_wait_s": "1", "pc.download_wait_s": "2"},
                          per_terminal=lambda n: per[n], program=lambda n: [pc.ETHERNET_PC], keyscript=KEYSCRIPT)
    with shop:
        for n, bound in ((1, T.address(1)), (2, T.address(2)), (3, "0.0.0.0")):
            shop[n].wait_for(r"PC link: listening on %s port %d" % (re.escape(bound), PORTS[n]), timeout=30)
        PcAccessTest.shop = shop
        result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
