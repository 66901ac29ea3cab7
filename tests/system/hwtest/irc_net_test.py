"""The network line test between two terminal processes.

    python3 irc_net_test.py ZOQ900_BINARY HWTEST_TESTS_BINARY

Terminal 2 (`zoq900 --headless` on 127.0.0.12) is started here; its echo
server answers on a free TCP port that both terminals are set to (2010 by
default, where the terminals of other test runs on this host may listen). Terminal 1 is the hardware test program
(Qt, offscreen) on 127.0.0.11 with an echo server of its own; its line test
visits registers 1 to 3: itself and terminal 2 pass, register 3, which no
terminal holds, is a time-out.
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "net"))
import terminals as T  # noqa: E402

BINARY = HWTEST_TESTS = None


def free_port():
    """A TCP port free on 127.0.0.11 to 127.0.0.13 (terminals 1 and 2, register 3)."""
    for _ in range(50):
        with socket.socket() as s:
            s.bind((T.address(1), 0))
            port = s.getsockname()[1]
        try:
            for n in (2, 3):
                with socket.socket() as s:
                    s.bind((T.address(n), port))
        except OSError:
            continue
        return port
    raise AssertionError("no free port on loopback")


def echo_listening(address, port, timeout):
    """True once a link to `port` of `address` opens within the time."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            with socket.create_connection((address, port), timeout=1.0):
                return True
        except OSError:
            time.sleep(0.2)
    return False


class IrcLineNetTest(unittest.TestCase):
    def test_line_test_counts_between_two_terminals(self):
        workdir = tempfile.mkdtemp(prefix="zoqirc")
        echo_port = free_port()
        settings = {
            "net.peer_base": T.BASE,
            "net.port": str(free_port()),
            "net.test_port": str(echo_port),
            "net.test_threads": "1",
            "net.answer_wait_s": "1",
            "net.retries": "0",
            "net.discovery_port": "0",
            "net.discovery_bind": T.address(2),
            "desktop.hardware_window": "0",
        }
        t2 = T.Terminal(BINARY, 2, settings, workdir)
        try:
            self.assertTrue(echo_listening(T.address(2), echo_port, 30), "terminal 2's echo server does not listen")
            with tempfile.TemporaryDirectory(prefix="zoqirct1") as tmp:
                env = dict(os.environ, ZOQ_IRC_PEER=str(echo_port), QT_QPA_PLATFORM="offscreen", ZOQ_TEST_TMP=tmp)
                run = subprocess.run([HWTEST_TESTS, "--gtest_filter=IrcDlgTest.LineTestBetweenTerminalProcesses"],
                                     env=env, timeout=150, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            output = run.stdout.decode("latin-1")
            self.assertEqual(run.returncode, 0, output)
            self.assertIn("[  PASSED  ] 1 test.", output)
            self.assertIsNone(t2.proc.poll(), "terminal 2 ended")
        finally:
            t2.stop()
            shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    HWTEST_TESTS = sys.argv.pop(1)
    unittest.main(verbosity=2)
