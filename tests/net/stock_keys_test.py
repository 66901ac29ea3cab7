"""The stock labels of the touch keys over the stock of two terminals.

    python3 stock_keys_test.py ZOQ900_BINARY KEYSCRIPT_BINARY GUI_TESTS_BINARY

Terminal 1 (`zoq900 --headless` on 127.0.0.11) keeps 15.00 of the stock PLU
5. Terminal 2 is the main window of the screen test program (Qt, offscreen)
with 2.50 of it: the label of PLU 5's touch key shows 17.50, the stock of both
terminals, and stays so while a terminal of the polling range does not answer.
"""

import os
import subprocess
import sys
import tempfile
import unittest

import terminals as T

BINARY = KEYSCRIPT = GUI = None

PROGRAM = [
    "rec 15 0 4 01 02",         # the polling range: terminals 1 and 2
    "rec 81 3 14 80",           # status group 4 keeps stock ...
    "rec 83 4 30 00 04",        # ... and PLU 5 is in it
    "rec 97 4 0 00 01 50 0C",   # 15.00 of PLU 5 (hundredths, packed BCD, sign C)
]


class StockKeysTest(unittest.TestCase):
    def test_the_key_of_2_shows_the_stock_of_1_and_2(self):
        with T.Installation(BINARY, count=1, program=lambda n: PROGRAM, keyscript=KEYSCRIPT):
            with tempfile.TemporaryDirectory(prefix="zoqstock") as tmp:
                env = dict(os.environ, ZOQ_STOCK_PEER="1", QT_QPA_PLATFORM="offscreen", ZOQ_TEST_TMP=tmp)
                run = subprocess.run([GUI, "--gtest_filter=RemoteStockKeysTest.*"], env=env, timeout=120,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            output = run.stdout.decode("latin-1")
            self.assertEqual(run.returncode, 0, output)
            self.assertIn("[  PASSED  ] 1 test.", output)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    KEYSCRIPT = sys.argv.pop(1)
    GUI = sys.argv.pop(1)
    unittest.main(verbosity=2)
