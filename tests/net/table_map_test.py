"""The table map of a terminal over the checks of a check master elsewhere.

    python3 table_map_test.py ZOQ900_BINARY KEYSCRIPT_BINARY TABLES_TESTS_BINARY

Terminal 1 (`zoq900 --headless` on 127.0.0.11) holds the guest checks of
track 1 and opens check 12 for table 12. Terminal 2 is the table-service test
program (Qt, offscreen) on 127.0.0.12: its map shows table 12 occupied and
table 7 free as the master keeps them, recalls check 12 from a touch on
table 12 and prints it. Terminal 1's floor plan then shows table 12 printed,
and its answer to another terminal's map says so.
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

import terminals as T

BINARY = KEYSCRIPT = TABLES = None

# The floor plan of both terminals: table 7 in slot 0, table 12 in slot 3 of
# floor 1, both of track 1 (the test program lays out its own).
PROGRAM = [
    "rec 15 0 4 01 02",   # the polling range: terminals 1 and 2
    "rec 15 0 8 01",      # terminal 1 holds the checks of track 1
    "rec 58 4 0 07", "rec 58 6 0 01", "rec 58 20 0 01",
    "rec 58 160 0 12", "rec 58 162 0 01", "rec 58 176 0 04",
]
TABLE12_STATUS = 3 * 52 + 22


class TableMapTest(unittest.TestCase):
    def test_the_map_of_2_shows_and_prints_the_checks_that_1_holds(self):
        with T.Installation(BINARY, count=1, program=lambda n: PROGRAM, keyscript=KEYSCRIPT) as shop:
            t = shop[1]
            start = t.mark("out")
            for s in ("digits 1", "key 40", "digits 12", "key 251", "plu 1", "key 214"):
                t.step(s)
            t.wait_for(r"^box NOTIFICATION: SERVED", timeout=30, start=start, stream="out")

            with tempfile.TemporaryDirectory(prefix="zoqmap") as tmp:
                env = dict(os.environ, ZOQ_TABLE_MAP_MASTER="1", QT_QPA_PLATFORM="offscreen", ZOQ_TEST_TMP=tmp)
                run = subprocess.run([TABLES, "--gtest_filter=RemoteTableMapTest.*"], env=env, timeout=120,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            output = run.stdout.decode("latin-1")
            self.assertEqual(run.returncode, 0, output)
            self.assertIn("[  PASSED  ] 1 test.", output)

            # Terminal 1 keeps the printed state terminal 2 sent ...
            request = struct.pack("<BHHHH", 8, 58, TABLE12_STATUS, 0, 1)
            with T.Link(1, T.address(2)) as link:
                link.send(T.request(0x3707, T.ORIGIN_REG, request))
                answer = link.read_packet()
            self.assertEqual(answer[4][9] & 0x03, 2, answer)
            # ... and gives it with the check's amount to a map that asks.
            with T.Link(1, T.address(2)) as link:
                link.send(T.request(0x6EE3, T.ORIGIN_REG, bytes([3, 0, 0, 0, 1])))
                answer = link.read_packet()
            entry = answer[4][4 + 20 * 3:4 + 20 * 4]
            self.assertEqual(entry[8] & 0x03, 2)
            self.assertEqual(struct.unpack("<i", entry[4:8])[0], 100)
            free = answer[4][4:4 + 20]
            self.assertEqual(free[8] & 0x03, 0)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    KEYSCRIPT = sys.argv.pop(1)
    TABLES = sys.argv.pop(1)
    unittest.main(verbosity=2)
