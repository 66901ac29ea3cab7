"""The handheld base station after its port changed on a running terminal.

    python3 handheld_port_test.py GUI_TESTS_BINARY

The terminal is the screen test program (Qt, offscreen) running one test of
HandheldPortPeerTest (tests/gui/handheld_port_peer_test.cpp): it changes the
port definitions by touch, in the port dialog or by a programming restore
from the SD card, and says "HH READY <step>" each time the base station is
to speak. This script is the base station on serial ports 1 and 2
(pseudo-terminals; the frame format and its checksum as in handheld_test.py):
at each step it sends a connect poll, checks the answer, and then creates
the file <step> that lets the terminal go on.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import tty
import unittest

from handheld_test import ACK_BYTE, BaseStation, ack_of

GUI_TESTS = None


class Peer:
    """The terminal's test program and its "HH READY" lines."""

    def __init__(self, test, ptys, tmp):
        env = dict(os.environ, ZOQ_HH_PEER="1", QT_QPA_PLATFORM="offscreen", ZOQ_TEST_TMP=tmp,
                   ZOQ_HH_PTY1=ptys[0], ZOQ_HH_PTY2=ptys[1])
        self.tmp = tmp
        self.proc = subprocess.Popen([GUI_TESTS, "--gtest_filter=HandheldPortPeerTest." + test], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.lines = []
        self.cv = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            with self.cv:
                self.lines.append(raw.decode("latin-1").rstrip("\n"))
                self.cv.notify_all()
        with self.cv:
            self.lines.append(None)
            self.cv.notify_all()

    def ready(self, step, timeout=120.0):
        with self.cv:
            ok = self.cv.wait_for(lambda: "HH READY " + step in self.lines or None in self.lines, timeout)
            assert ok and "HH READY " + step in self.lines, "no step %s:\n%s" % (step, self.output())

    def go(self, step):
        open(os.path.join(self.tmp, step), "w").close()

    def output(self):
        with self.cv:
            return "\n".join(l for l in self.lines if l is not None)

    def finish(self, timeout=120.0):
        code = self.proc.wait(timeout)
        with self.cv:
            self.cv.wait_for(lambda: None in self.lines, 10)
        return code

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        with self.cv:
            self.cv.wait_for(lambda: None in self.lines, 10)
        self.proc.stdout.close()


class HandheldPortTest(unittest.TestCase):

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="zoqhh")
        self.masters, self.slaves = [], []
        for _ in range(2):
            master, slave = os.openpty()
            tty.setraw(master)
            tty.setraw(slave)
            self.masters.append(master)
            self.slaves.append(slave)
        self.ports = [BaseStation(m) for m in self.masters]

    def tearDown(self):
        for fd in self.masters + self.slaves:
            os.close(fd)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def run_peer(self, test, steps):
        """Runs the terminal's test; at each (step, port) the base station on
        that port polls and must get its ACK."""
        peer = Peer(test, [os.ttyname(s) for s in self.slaves], self.tmp)
        try:
            for step, port in steps:
                peer.ready(step)
                bs = self.ports[port - 1]
                ident = bs.send("<CON/>")
                try:
                    answer = bs.next(timeout=15.0)
                    while answer == ACK_BYTE:
                        answer = bs.next(timeout=15.0)
                except AssertionError as e:
                    answer = str(e)
                if not re.search(ack_of(ident), answer):
                    peer.kill()
                    self.fail("step %s, port %d: the poll is answered %r\nterminal:\n%s"
                              % (step, port, answer, peer.output()))
                peer.go(step)
            code = peer.finish()
            output = peer.output()
            self.assertEqual(code, 0, output)
            self.assertIn("[  PASSED  ] 1 test.", output)
        finally:
            peer.kill()

    def test_a_base_station_moved_in_the_port_dialog(self):
        self.run_peer("ABaseStationMovedInThePortDialogIsServedOnItsNewPort", [("on-port-1", 1), ("on-port-2", 2)])

    def test_a_base_station_brought_in_by_a_restore(self):
        self.run_peer("ABaseStationBroughtInByARestoreIsServedAtOnce", [("restored", 1)])


if __name__ == "__main__":
    GUI_TESTS = sys.argv.pop(1)
    unittest.main(verbosity=2)
