"""The backup check master's indicator on the status line.

    python3 backup_master_test.py ZOQ900_BINARY KEYSCRIPT_BINARY

Terminal 1 keeps the guest checks of track 1 and terminal 2 mirrors them as
its backup master, both `zoq900 --headless` on loopback; the tracking option
"14. SHOW BACKUP MASTER DOWN INDICATOR" is set. While terminal 2 takes the
stored checks, terminal 1's status line (register line 2) shows "BO" at
columns 9-10; once terminal 2 is gone, the next store still succeeds on the
master and the line shows "BF": the checks are no longer mirrored.
"""

import sys
import unittest

import terminals as T

BINARY = KEYSCRIPT = None

PROGRAM = [
    "rec 15 0 4 01 02",   # the polling range: terminals 1 and 2
    "rec 15 0 8 01",      # terminal 1 holds the checks of track 1 ...
    "rec 15 0 12 02",     # ... terminal 2 their backup
    "rec 8 0 44 02",      # "14. SHOW BACKUP MASTER DOWN INDICATOR"
]


def status_lines(lines):
    return [line[len("line2 "):] for line in lines if line.startswith("line2 ")]


class BackupMasterTest(unittest.TestCase):
    def store_check(self, t, number):
        """A new check of PLU 1 stored; the status lines shown meanwhile."""
        return status_lines(t.run(["digits %d" % number, "key 251", "plu 1", "key 214"],
                                  r"^box NOTIFICATION: SERVED", timeout=30))

    def test_the_status_line_says_when_checks_are_no_longer_mirrored(self):
        with T.Installation(BINARY, count=2, program=lambda n: PROGRAM, keyscript=KEYSCRIPT) as shop:
            t = shop[1]
            shown = status_lines(t.run(["digits 1", "key 40"], r"^note 1 EMPLOYEE"))
            self.assertEqual(shown[-1], "K1P01    BO      ROn  REG01", shown)

            shown = self.store_check(t, 12)
            self.assertEqual(shown[-1], "K1P01    BO      ROn  REG01", shown)

            shop[2].stop()
            shown = self.store_check(t, 13)
            self.assertEqual(shown[-1], "K1P01    BF      ROn  REG01", shown)
            # The check is on the master all the same.
            start = t.mark("out")
            t.step("digits 13")
            t.step("key 197")
            t.wait_for(r"^row 1 .*PLU1", timeout=30, start=start, stream="out")


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    KEYSCRIPT = sys.argv.pop(1)
    unittest.main(verbosity=2)
