"""A PLU copied on terminal 1 rings on terminal 2.

    python3 plu_copy_net_test.py ZOQ900_BINARY PLU_TESTS_BINARY

Terminal 2 (`zoq900 --headless` on 127.0.0.12) is started here. Terminal 1
is the PLU test program (Qt, offscreen), whose copy dialog copies PLU 3001
to the new PLU 3100 with terminals 1 to 2 as its range. Terminal 2 then
rings PLU 3100: the copy's descriptor and price are on its sale line.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "net"))
import terminals as T  # noqa: E402

BINARY = PLU_TESTS = None


class PluCopyNetTest(unittest.TestCase):
    def test_a_plu_copied_on_1_rings_on_2(self):
        workdir = tempfile.mkdtemp(prefix="zoqplu")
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
        t2 = T.Terminal(BINARY, 2, settings, workdir)
        try:
            t2.wait_for(r"network: listening on %s port %d" % (T.address(2).replace(".", r"\."), T.PORT),
                        timeout=30)
            lines = t2.run(["digits 1", "key 40", "plu 3100"], r"^(err|errbox) ", timeout=15)
            self.assertTrue(any("-37" in l for l in lines), "not there before the copy:\n" + "\n".join(lines))
            t2.run(["key 24"], r"^line", timeout=10)  # CLEAR

            with tempfile.TemporaryDirectory(prefix="zoqplut1") as tmp:
                env = dict(os.environ, ZOQ_PLU_PEER="1", QT_QPA_PLATFORM="offscreen", ZOQ_TEST_TMP=tmp)
                run = subprocess.run([PLU_TESTS, "--gtest_filter=PluCopyTest.CopiedOnTerminalOneForTerminalTwo"],
                                     env=env, timeout=120, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            output = run.stdout.decode("latin-1")
            self.assertEqual(run.returncode, 0, output)
            self.assertIn("[  PASSED  ] 1 test.", output)

            lines = t2.run(["plu 3100"], r"^row \d+ .*NETCOPY", timeout=15)
            row = [l for l in lines if "NETCOPY" in l][-1]
            self.assertTrue(row.rstrip().endswith("$4.25"), row)
        finally:
            t2.stop()
            shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    PLU_TESTS = sys.argv.pop(1)
    unittest.main(verbosity=2)
