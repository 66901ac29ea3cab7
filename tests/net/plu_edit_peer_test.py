"""The PLU editor of terminal 1 carries its changes to terminal 2.

    python3 plu_edit_peer_test.py ZOQ900_BINARY KEYSCRIPT_BINARY PLU_TESTS_BINARY

Terminal 2 is `zoq900 --headless` on 127.0.0.12. Terminal 1 is the PLU test
program (Qt, offscreen) on 127.0.0.11: it creates PLU 5150, names and prices
it in the editor; terminal 2 then rings it with the new descriptor and price.
With terminal 2 stopped, the editor's writes ask about register 2.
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

PROGRAM = ["rec 15 0 4 01 02"]  # the range of PLU changes: terminals 1 and 2


def run_terminal_1(test):
    with tempfile.TemporaryDirectory(prefix="zoqplu") as tmp:
        env = dict(os.environ, ZOQ_PLU_PEER="1", QT_QPA_PLATFORM="offscreen", ZOQ_TEST_TMP=tmp)
        run = subprocess.run([PLU_TESTS, "--gtest_filter=PluPeerTest." + test], env=env, timeout=120,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = run.stdout.decode("latin-1")
    return run.returncode, output


class PluEditPeerTest(unittest.TestCase):
    def test_a_change_on_1_rings_on_2_and_a_stopped_2_is_named(self):
        workdir = tempfile.mkdtemp(prefix="zoqnet")
        try:
            settings = {
                "net.peer_base": T.BASE,
                "net.port": str(T.PORT),
                "net.answer_wait_s": "1",
                "net.retries": "0",
                "console.traces": "1",
                "net.discovery_port": "2001",
                "net.discovery_bind": T.address(2),
                "desktop.hardware_window": "0",
            }
            t2 = T.Terminal(BINARY, 2, settings, workdir, PROGRAM, KEYSCRIPT)
            try:
                t2.wait_for(r"network: listening on %s port %d" % (re.escape(T.address(2)), T.PORT), timeout=30)
                code, output = run_terminal_1("AChangeOnTerminal1ReachesTerminal2")
                self.assertEqual(code, 0, output)
                self.assertIn("[  PASSED  ] 1 test.", output)
                shown = t2.run(["digits 1", "key 40", "plu 5150"], r"^row \d+ ", timeout=15)
                rows = [line for line in shown if line.startswith("row ")]
                self.assertTrue(rows and "PEER ITEM" in rows[-1] and "3.75" in rows[-1], shown)
            finally:
                t2.stop()
            code, output = run_terminal_1("WithTerminal2StoppedTheEditorNamesIt")
            self.assertEqual(code, 0, output)
            self.assertIn("[  PASSED  ] 1 test.", output)
        finally:
            shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    KEYSCRIPT = sys.argv.pop(1)
    PLU_TESTS = sys.argv.pop(1)
    unittest.main(verbosity=2)
