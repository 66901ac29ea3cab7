"""A program download from terminal 1 reaches terminal 2, whose sale uses it.

    python3 pgmdown_net_test.py ZOQ900_BINARY PROGRAM_TESTS_BINARY

Terminal 2 (`zoq900 --headless` on 127.0.0.12) is started here. Terminal 1
(127.0.0.11) is the program test program (Qt, offscreen): it adds PLU 3100
"NETDOWN" at 3.75, renames the CASH key "NETCASH" and downloads the items
PLU and FUNCTION KEY to register 2 through the program download dialog.
Terminal 2 then rings PLU 3100 and pays it with CASH.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net"))
import terminals as T  # noqa: E402

BINARY = PROGRAM_TESTS = None


class PgmDownNetTest(unittest.TestCase):
    def test_plu_and_function_keys_downloaded_to_2_are_used_there(self):
        workdir = tempfile.mkdtemp(prefix="zoqpgmdown")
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
            self.assertTrue(any("-37" in l for l in lines), "not there before the download:\n" + "\n".join(lines))
            t2.run(["key 24"], r"^line", timeout=10)  # CLEAR

            with tempfile.TemporaryDirectory(prefix="zoqpgmdownt1") as tmp:
                env = dict(os.environ, ZOQ_PGMDOWN_PEER="1", QT_QPA_PLATFORM="offscreen", ZOQ_TEST_TMP=tmp)
                run = subprocess.run(
                    [PROGRAM_TESTS, "--gtest_filter=PgmDownDlgTest.PluFileAndFunctionKeysDownloadedToTerminalTwo"],
                    env=env, timeout=150, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            output = run.stdout.decode("latin-1")
            self.assertEqual(run.returncode, 0, output)
            self.assertIn("[  PASSED  ] 1 test.", output)

            lines = t2.run(["plu 3100"], r"^row \d+ .*NETDOWN", timeout=15)
            row = [l for l in lines if "NETDOWN" in l][-1]
            self.assertTrue(row.rstrip().endswith("$3.75"), row)
            lines = t2.run(["digits 500", "key 18"], r"^line1 .*CHANGE", timeout=15)
            paid = [l for l in lines if l.startswith("line1") and "CHANGE" in l][-1]
            self.assertIn("1.25", paid)
            # The receipt names the tender by its key.
            receipt = ""
            for _ in range(100):
                try:
                    with open(os.path.join(t2.root, "paper", "receipt.txt"), encoding="latin-1") as f:
                        receipt = f.read()
                except OSError:
                    pass
                if "NETCASH" in receipt:
                    break
                time.sleep(0.1)
            self.assertIn("NETDOWN", receipt)
            self.assertIn("NETCASH", receipt)
        finally:
            t2.stop()
            shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    PROGRAM_TESTS = sys.argv.pop(1)
    unittest.main(verbosity=2)
