#!/usr/bin/env python3
"""The financial totals of sales whose lines are taken back.

    totals_test.py KEYSCRIPT

Each case is a sale (or two) rung by key script on a fresh data root,
followed by the level-1 financial totals (file 110) it leaves. Every total of
TOTALS that a case does not name must read 0 0, so a line that is taken back
by ERR.CORR., VOID ITEM, void by re-entry, a return, CANCEL or VOID mode and
still leaves something behind in any of them shows as a difference.

The programming (PROGRAM) the cases ring on:
  PLU 1, 2, 3   1.00, taxable by none (the default status group 1)
  PLU 4         2.00, status group 2, taxable by tax 1 (add-on 10.000 %)
  PLU 5, 6      1.00, promotion table 1: any 3 for 1.00 off
  % 1 (157)     item discount 10 %       % 2 (158)  sale discount 5 %
  % 4 (160)     item surcharge 10 %      % 6 (162)  sale amount discount 0.50
  % 8 (164)     sale discount 10 % that nets the item totals
  the guest checks of track 1 kept here
Keys: 18 CASH, 16 CANCEL, 24 CLEAR, 52 ERR.CORR., 92 CURSOR UP, 118 MDSE
RETURN, 197 RECALL CHK1, 214 STORE CHK1, 218 SUBTOTAL, 241 VOID ITEM,
249 SPLIT CHECK, 251 NEW CHECK1.

Counts: ADJST TTL counts hundredths of units, NET SALES one a sale, CASH
SALES one a tender (-1 in VOID mode), ERROR CORRECT and PREVIOUS VOID one a
line taken back, with the amount the line had; NON-TAX, TAX1 SALES, TAX1 and
GROSS SALES carry amounts only. A guest check counts a sale at every store
and at the tender that pays it, with the amount added since.
"""
import os
import subprocess
import sys
import tempfile

PROGRAM = """\
alloc 94 01 00
rec 31 0 0 01 00 00
rec 81 0 15 60
rec 81 1 12 02
rec 81 1 15 60
rec 83 3 31 02
rec 83 3 59 02
rec 86 0 0 33 20 46 4F 52 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20
rec 86 0 20 00 03 00 00 01 00 00
rec 83 4 37 00 01
rec 83 5 37 00 01
rec 2 156 16 00 01 00 00
rec 2 156 21 00
rec 2 157 16 00 00 50 00
rec 2 157 21 08
rec 2 159 16 00 01 00 00
rec 2 159 21 40
rec 2 161 16 00 00 00 50
rec 2 161 21 28
rec 2 163 16 00 01 00 00
rec 2 163 21 08
rec 2 163 22 20
rec 15 0 8 01
"""

START = "clock 2026-12-13 10:30 ; digits 1 ; key 40"

# Name: (file, record, byte offset). EMP NON-TAX is employee 1's counter 1
# in the level-1 employee totals (counters of 4 + 5 bytes).
TOTALS = {
    "ADJST": (110, 40, 0),
    "NON-TAX": (110, 41, 0),
    "TAX1 SALES": (110, 42, 0),
    "TAX1": (110, 48, 0),
    "% 1": (110, 63, 0),
    "% 2": (110, 64, 0),
    "% 8": (110, 70, 0),
    "NET": (110, 73, 0),
    "RETURN": (110, 81, 0),
    "ERR CORR": (110, 82, 0),
    "PREV VOID": (110, 83, 0),
    "TRANS VOID": (110, 84, 0),
    "CANCEL": (110, 85, 0),
    "GROSS": (110, 86, 0),
    "CASH": (110, 87, 0),
    "M&M": (110, 169, 0),
    "EMP NON-TAX": (112, 0, 9),
}

# (name, key-script lines separated by " ; ", {total: (count, amount)}).
CASES = [
    ("the last line voided",
     "plu 2 ; plu 3 ; key 241 ; key 18",
     {"ADJST": (100, 100), "NON-TAX": (0, 100), "NET": (1, 100), "PREV VOID": (1, 100),
      "GROSS": (0, 100), "CASH": (1, 100), "EMP NON-TAX": (0, 100)}),
    ("an earlier line voided, a taxed one kept",
     "plu 1 ; plu 4 ; key 92 ; key 241 ; key 18",
     {"ADJST": (100, 200), "TAX1 SALES": (0, 200), "TAX1": (0, 20), "NET": (1, 220),
      "PREV VOID": (1, 100), "GROSS": (0, 220), "CASH": (1, 220)}),
    ("a void by re-entry",
     "plu 1 ; plu 2 ; key 24 ; key 241 ; plu 1 ; key 18",
     {"ADJST": (100, 100), "NON-TAX": (0, 100), "NET": (1, 100), "PREV VOID": (1, 100),
      "GROSS": (0, 100), "CASH": (1, 100), "EMP NON-TAX": (0, 100)}),
    ("a taxed line error-corrected",
     "plu 1 ; plu 4 ; key 52 ; key 18",
     {"ADJST": (100, 100), "NON-TAX": (0, 100), "NET": (1, 100), "ERR CORR": (1, 200),
      "GROSS": (0, 100), "CASH": (1, 100), "EMP NON-TAX": (0, 100)}),
    ("a return kept",
     "plu 1 ; plu 4 ; key 118 ; plu 2 ; key 18",
     {"ADJST": (100, 200), "TAX1 SALES": (0, 200), "TAX1": (0, 20), "NET": (1, 220),
      "RETURN": (1, -100), "GROSS": (0, 220), "CASH": (1, 220)}),
    ("a return error-corrected",
     "plu 1 ; plu 3 ; key 118 ; plu 2 ; key 52 ; key 18",
     {"ADJST": (200, 200), "NON-TAX": (0, 200), "NET": (1, 200), "ERR CORR": (1, -100),
      "GROSS": (0, 200), "CASH": (1, 200), "EMP NON-TAX": (0, 200)}),
    ("a return voided",
     "plu 1 ; key 118 ; plu 3 ; key 241 ; key 18",
     {"ADJST": (100, 100), "NON-TAX": (0, 100), "NET": (1, 100), "PREV VOID": (1, -100),
      "GROSS": (0, 100), "CASH": (1, 100), "EMP NON-TAX": (0, 100)}),
    ("a cancelled sale, then a sale",
     "plu 1 ; plu 4 ; key 241 ; key 16 ; plu 2 ; key 18",
     {"ADJST": (100, 100), "NON-TAX": (0, 100), "NET": (1, 100), "CANCEL": (1, 100),
      "GROSS": (0, 100), "CASH": (1, 100), "EMP NON-TAX": (0, 100)}),
    ("a VOID mode sale with a line voided",
     "mode VOID ; plu 1 ; plu 4 ; plu 2 ; key 241 ; key 18",
     {"ADJST": (-200, -300), "NON-TAX": (0, -100), "TAX1 SALES": (0, -200), "TAX1": (0, -20),
      "NET": (1, -320), "PREV VOID": (1, -100), "TRANS VOID": (1, -320), "GROSS": (0, -320),
      "CASH": (-1, -320), "EMP NON-TAX": (0, -100)}),
    ("an item discount voided",
     "plu 1 ; key 157 ; key 241 ; key 18",
     {"ADJST": (100, 100), "NON-TAX": (0, 100), "NET": (1, 100), "PREV VOID": (1, -10),
      "GROSS": (0, 100), "CASH": (1, 100), "EMP NON-TAX": (0, 100)}),
    ("an item discount error-corrected",
     "plu 1 ; key 157 ; key 52 ; key 18",
     {"ADJST": (100, 100), "NON-TAX": (0, 100), "NET": (1, 100), "ERR CORR": (1, -10),
      "GROSS": (0, 100), "CASH": (1, 100), "EMP NON-TAX": (0, 100)}),
    ("a discounted item voided with its discount",
     "plu 1 ; plu 2 ; key 157 ; key 92 ; key 241 ; key 18",
     {"ADJST": (100, 100), "NON-TAX": (0, 100), "NET": (1, 100), "PREV VOID": (2, 90),
      "GROSS": (0, 100), "CASH": (1, 100), "EMP NON-TAX": (0, 100)}),
    ("an item surcharge voided in VOID mode",
     "mode VOID ; plu 1 ; key 160 ; key 241 ; key 18",
     {"ADJST": (-100, -100), "NON-TAX": (0, -100), "NET": (1, -100), "PREV VOID": (1, -10),
      "TRANS VOID": (1, -100), "GROSS": (0, -100), "CASH": (-1, -100), "EMP NON-TAX": (0, -100)}),
    # A sale discount stays as it was given when an item before it goes.
    ("an item voided under a sale discount",
     "plu 1 ; plu 2 ; key 218 ; key 158 ; key 92 ; key 92 ; key 241 ; key 18",
     {"ADJST": (100, 100), "NON-TAX": (0, 90), "% 2": (1, -10), "NET": (1, 90), "PREV VOID": (1, 100),
      "GROSS": (0, 100), "CASH": (1, 90), "EMP NON-TAX": (0, 90)}),
    ("the last item voided with the sale discount after it",
     "plu 1 ; plu 2 ; key 218 ; key 158 ; key 92 ; key 241 ; key 18",
     {"ADJST": (100, 100), "NON-TAX": (0, 100), "NET": (1, 100), "PREV VOID": (2, 90),
      "GROSS": (0, 100), "CASH": (1, 100), "EMP NON-TAX": (0, 100)}),
    # A netting discount keeps the share of the item voided under it in the
    # item totals: they carry the whole discount the sale keeps.
    ("an item voided under a netting sale discount",
     "plu 1 ; plu 2 ; key 218 ; key 164 ; key 92 ; key 92 ; key 241 ; key 18",
     {"ADJST": (100, 80), "NON-TAX": (0, 80), "% 8": (1, -20), "NET": (1, 80), "PREV VOID": (1, 100),
      "GROSS": (0, 80), "CASH": (1, 80), "EMP NON-TAX": (0, 80)}),
    ("a sale amount discount error-corrected",
     "plu 1 ; plu 2 ; key 218 ; key 162 ; key 52 ; key 18",
     {"ADJST": (200, 200), "NON-TAX": (0, 200), "NET": (1, 200), "ERR CORR": (1, -50),
      "GROSS": (0, 200), "CASH": (1, 200), "EMP NON-TAX": (0, 200)}),
    ("a netting sale discount error-corrected",
     "plu 4 ; plu 1 ; key 218 ; key 164 ; key 52 ; key 18",
     {"ADJST": (200, 300), "NON-TAX": (0, 100), "TAX1 SALES": (0, 200), "TAX1": (0, 20),
      "NET": (1, 320), "ERR CORR": (1, -30), "GROSS": (0, 320), "CASH": (1, 320),
      "EMP NON-TAX": (0, 100)}),
    # The store counts the check; the tender that pays it counts what was
    # added since, here less than nothing.
    ("a stored check recalled, a taxed line voided and paid",
     "digits 12 ; key 251 ; plu 1 ; plu 4 ; key 214 ; digits 12 ; key 197 ; key 92 ; key 241 ; key 18",
     {"ADJST": (100, 100), "NON-TAX": (0, 100), "NET": (2, 100), "PREV VOID": (1, 200),
      "GROSS": (0, 100), "CASH": (1, 100), "EMP NON-TAX": (0, 100)}),
    ("a stored check recalled and paid",
     "digits 12 ; key 251 ; plu 1 ; plu 4 ; key 214 ; digits 12 ; key 197 ; key 18",
     {"ADJST": (200, 300), "NON-TAX": (0, 100), "TAX1 SALES": (0, 200), "TAX1": (0, 20),
      "NET": (2, 320), "GROSS": (0, 320), "CASH": (1, 320), "EMP NON-TAX": (0, 100)}),
    # CANCEL gives the recalled check back as it was stored; what it
    # cancelled is the change since, the void of 2.20.
    ("a recalled check cancelled",
     "digits 12 ; key 251 ; plu 1 ; plu 4 ; key 214 ; digits 12 ; key 197 ; key 92 ; key 241 ; key 16",
     {"ADJST": (200, 300), "NON-TAX": (0, 100), "TAX1 SALES": (0, 200), "TAX1": (0, 20),
      "NET": (1, 320), "CANCEL": (1, -220), "GROSS": (0, 320), "EMP NON-TAX": (0, 100)}),
    # The lines of a recalled check are itemized again; what they counted
    # at the store (discounts, returns, NON-TAX) they do not count twice.
    ("a check with a discount and a return, recalled and paid",
     "digits 12 ; key 251 ; plu 1 ; key 157 ; plu 3 ; key 118 ; plu 2 ; key 214 ; digits 12 ; key 197 ; key 18",
     {"ADJST": (100, 100), "NON-TAX": (0, 90), "% 1": (1, -10), "NET": (2, 90), "RETURN": (1, -100),
      "GROSS": (0, 100), "CASH": (1, 90), "EMP NON-TAX": (0, 90)}),
    ("a recalled check's sale discount voided",
     "digits 12 ; key 251 ; plu 1 ; plu 2 ; key 218 ; key 158 ; key 214 ; digits 12 ; key 197 ; key 92 ; key 241 ; key 18",
     {"ADJST": (200, 200), "NON-TAX": (0, 200), "NET": (2, 200), "PREV VOID": (1, -10),
      "GROSS": (0, 200), "CASH": (1, 200), "EMP NON-TAX": (0, 200)}),
    # A netting discount is taken back as it was given: not worked out again
    # on the netted lines of a recalled check or on lines rung since.
    ("a recalled check's netting sale discount voided",
     "digits 12 ; key 251 ; plu 1 ; plu 2 ; key 218 ; key 164 ; key 214 ; digits 12 ; key 197 ; key 92 ; key 241 ; key 18",
     {"ADJST": (200, 200), "NON-TAX": (0, 200), "NET": (2, 200), "PREV VOID": (1, -20),
      "GROSS": (0, 200), "CASH": (1, 200), "EMP NON-TAX": (0, 200)}),
    ("a netting sale discount voided after an item rung since",
     "plu 1 ; plu 2 ; key 218 ; key 164 ; plu 3 ; key 92 ; key 241 ; key 18",
     {"ADJST": (300, 300), "NON-TAX": (0, 300), "NET": (1, 300), "PREV VOID": (1, -20),
      "GROSS": (0, 300), "CASH": (1, 300), "EMP NON-TAX": (0, 300)}),
    ("a recalled check's item voided under its netting sale discount",
     "digits 12 ; key 251 ; plu 1 ; plu 2 ; key 218 ; key 164 ; key 214 ; digits 12 ; key 197 ; key 92 ; key 92 ; key 92 ; key 241 ; key 18",
     {"ADJST": (100, 80), "NON-TAX": (0, 80), "% 8": (1, -20), "NET": (2, 80), "PREV VOID": (1, 100),
      "GROSS": (0, 80), "CASH": (1, 80), "EMP NON-TAX": (0, 80)}),
    # A split itemizes the check's lines again; what they counted (returns,
    # discounts, NON-TAX) they do not count twice. The service that splits
    # counts a sale, as do both payments.
    ("a check with a discount split from its return",
     "digits 12 ; key 251 ; plu 1 ; key 157 ; plu 3 ; key 118 ; plu 2 ; key 214 ; digits 12 ; key 197 ; key 92 ; key 249 ; answer 13 ; key 214 ; key 18 ; digits 13 ; key 197 ; key 18",
     {"ADJST": (100, 100), "NON-TAX": (0, 90), "% 1": (1, -10), "NET": (4, 90), "RETURN": (1, -100),
      "GROSS": (0, 100), "CASH": (2, 90), "EMP NON-TAX": (0, 90)}),
    # A split keeps a sale discount as it was given, on the check its line
    # goes to: the two checks pay what the sale counted.
    ("a check with a sale discount split",
     "digits 12 ; key 251 ; plu 1 ; plu 4 ; key 218 ; key 158 ; key 214 ; digits 12 ; key 197 ; key 92 ; key 92 ; key 249 ; answer 13 ; key 214 ; key 18 ; digits 13 ; key 197 ; key 18",
     {"ADJST": (200, 300), "NON-TAX": (0, 95), "TAX1 SALES": (0, 200), "TAX1": (0, 20), "% 2": (1, -15),
      "NET": (4, 305), "GROSS": (0, 320), "CASH": (2, 305), "EMP NON-TAX": (0, 95)}),
    ("a check with a netting sale discount split",
     "digits 12 ; key 251 ; plu 1 ; plu 4 ; key 218 ; key 164 ; key 214 ; digits 12 ; key 197 ; key 92 ; key 92 ; key 249 ; answer 13 ; key 214 ; key 18 ; digits 13 ; key 197 ; key 18",
     {"ADJST": (200, 270), "NON-TAX": (0, 90), "TAX1 SALES": (0, 200), "TAX1": (0, 20), "% 8": (1, -30),
      "NET": (4, 290), "GROSS": (0, 290), "CASH": (2, 290), "EMP NON-TAX": (0, 90)}),
    ("a set of a promotion broken by an error correct",
     "plu 5 ; plu 5 ; plu 6 ; key 52 ; key 18",
     {"ADJST": (200, 200), "NON-TAX": (0, 200), "NET": (1, 200), "ERR CORR": (1, 100),
      "GROSS": (0, 200), "CASH": (1, 200), "EMP NON-TAX": (0, 200)}),
]


def Play(keyscript, steps):
    """Plays START and the steps on a fresh data root; the totals read back."""
    with tempfile.TemporaryDirectory(prefix="zoqtotals.") as root:
        program = os.path.join(root, "program")
        with open(program, "w") as f:
            f.write(PROGRAM)
        lines = [s.strip() for s in (START + " ; " + steps).split(";")]
        lines += ["total %d %d %d" % where for where in TOTALS.values()]
        run = subprocess.run([keyscript, "--root", root, "--program", program, "-"],
                             input="\n".join(lines) + "\n", capture_output=True, text=True,
                             encoding="latin-1", timeout=120)
        if run.returncode != 0:
            raise RuntimeError("keyscript exited with %d: %s" % (run.returncode, run.stderr))
        shown = {}
        errors = []
        for line in run.stdout.splitlines():
            if line.startswith("total "):
                where, value = line[len("total "):].split(":")
                count, amount = value.split()
                shown[tuple(int(x) for x in where.split())] = (int(count), int(amount))
            elif line.startswith(("err ", "errbox ")):
                errors.append(line)
        return shown, errors


def main():
    keyscript = sys.argv[1]
    failures = []
    for name, steps, expected in CASES:
        shown, errors = Play(keyscript, steps)
        if errors:
            failures.append("%s: keys refused: %s" % (name, "; ".join(errors)))
        for total, where in TOTALS.items():
            want = expected.get(total, (0, 0))
            got = shown.get(where)
            if got != want:
                failures.append("%s: %s is %s, expected %s" % (name, total, got, want))
    for f in failures:
        print(f)
    print("%d cases, %d differences" % (len(CASES), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
