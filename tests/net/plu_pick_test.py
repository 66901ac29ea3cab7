"""The PLU picker's stock and delete over two terminals.

    python3 plu_pick_test.py ZOQ900_BINARY KEYSCRIPT_BINARY PLU_TESTS_BINARY

Terminal 2 is `zoq900 --headless` on 127.0.0.12 (range 1 to 2, status group 1
keeping stock, 4.00 of PLU 3 in its stock part). Terminal 1 is the PLU test
program (Qt, offscreen) on 127.0.0.11: its stock dialog shows the sum of
both parts and, set, leaves terminal 2's part at 0; PLU 40 deleted there is
refused as not found when terminal 2 rings it afterwards. With terminal 2
stopped, terminal 1 names it, sets no stock, and asks before it deletes.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import terminals as T

BINARY = KEYSCRIPT = PLU_TESTS = None

PROGRAM = [
    "rec 15 0 4 01 02",      # the range: terminals 1 and 2
    "rec 81 0 14 80",        # status group 1: STOCK PLU
    "rec 97 2 0 00 00 40 0C",  # PLU 3 (record 2): 4.00 on this terminal
]

SETTINGS = {
    "net.peer_base": T.BASE,
    "net.port": str(T.PORT),
    "net.answer_wait_s": "1",
    "net.retries": "0",
    "console.traces": "1",
    "net.discovery_port": "2001",
    "net.discovery_bind": T.address(2),
    "desktop.hardware_window": "0",
}


class PluPickTest(unittest.TestCase):
    def ring(self, t, plu, sign_on=False):
        """Lines terminal 2 shows when PLU `plu` is rung (after a sign-on)."""
        start = t.mark("out")
        for s in (["digits 1", "key 40"] if sign_on else []) + ["plu %d" % plu, "total 114 0"]:
            t.step(s)
        t.wait_for(r"^total 114 0: ", timeout=30, start=start, stream="out")
        return t.lines_since(start, "out")

    def terminal_1(self, terminal_2, tests):
        """Runs terminal 1's tests (two of them) while terminal 2 is `terminal_2`."""
        with tempfile.TemporaryDirectory(prefix="zoqplu1") as tmp:
            env = dict(os.environ, ZOQ_PLU_REMOTE=terminal_2, QT_QPA_PLATFORM="offscreen", ZOQ_TEST_TMP=tmp)
            run = subprocess.run([PLU_TESTS, "--gtest_filter=" + tests], env=env, timeout=120,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = run.stdout.decode("latin-1")
        self.assertEqual(run.returncode, 0, output)
        self.assertIn("[  PASSED  ] 2 tests.", output)

    def test_stock_is_summed_over_both_and_a_deleted_plu_is_gone_on_2(self):
        workdir = tempfile.mkdtemp(prefix="zoqplu")
        t = None
        try:
            t = T.Terminal(BINARY, 2, SETTINGS, workdir, PROGRAM, KEYSCRIPT)
            t.wait_for(r"network: listening on %s port %d" % (re.escape(T.address(2)), T.PORT), timeout=30)
            # Terminal 2 rings PLU 41 as programmed (PLU 40 stays unsold: a
            # PLU with totals is not deleted).
            self.assertIn("PLU41", "\n".join(self.ring(t, 41, sign_on=True)))

            self.terminal_1("up", "RemotePluPickTest.*")

            after = "\n".join(self.ring(t, 40))
            self.assertIn("err -37", after)
            self.assertNotIn("PLU40", after)

            # Terminal 2 stopped: terminal 1 names it and changes no stock.
            t.stop()
            self.terminal_1("stopped", "RemotePluPickStoppedTest.*")
        finally:
            if t is not None:
                t.stop()
            shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    KEYSCRIPT = sys.argv.pop(1)
    PLU_TESTS = sys.argv.pop(1)
    unittest.main(verbosity=2)
