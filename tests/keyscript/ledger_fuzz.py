#!/usr/bin/env python3
"""Ledger fuzz: seeded sales that combine keys, checked against their paper.

    ledger_fuzz.py KEYSCRIPT [--seeds 1-200[,301-310]] [--jobs N] [--shrink N]
                   [--leave-out KIND,...]

Each seed makes one key script of one to three sales of 5 to 90 keys on the
programming below (PROGRAM): PLUs (like items above all), X/TIME with whole
and decimal quantities, weights keyed for the SCALE key, condiments,
ERR.CORR., VOID ITEM after cursor moves, item and sale percent keys, sale
coupons ("% 9"), merchandise returns, SPLIT ITEM, SEAT #, guest checks
(NEW CHECK1, STORE CHK1, RECALL CHK1, REPEAT), split tenders, CANCEL, sales
in VOID mode and sales of a training employee. The script is played by the
key-script runner on a fresh data root; what is checked is what the paper
and the totals show:

Every sale receipt:
  lines      its amount lines (items, percent lines, taxes) add up to its
             TOTAL (a receipt without a TOTAL line totals 0.00);
  tenders    its tenders less its change come to its TOTAL, and every
             balance it prints is the TOTAL less the tenders before it (in
             VOID mode the TOTAL, the tenders and CHANGE are all negative);
  below 0    a TOTAL below 0 only on a VOID mode receipt or one with a
             merchandise return;
  quantity   a "Q X @P" or "W lb @ $P" line is followed by the line amount
             Q x P, rounded half up (W x P negated for a returned weight
             or one in VOID mode, not for both);
  item %     a "% 1" line (10 %) or "% 5" line (keyed as 15 %) is minus
             that rate of the main item above it (with the item discounts
             already between them, or those below it: a later discount
             stands right under the item), rounded half up; a line split
             off the item after its discount, or a sale percent line, may
             stand between them;
  tax        each TAXn AMT is the add-on rate of tax n on the sum of the
             PLU lines taxable by n, rounded half up (the percent keys are
             taxable by none, so their lines do not lower it).
The totals (file 110, level 1; file 114, the PLU totals), read after the
script has closed every sale and paid every stored check, against the sale
receipts (CANCEL receipts post nothing):
  NET SALES its TOTALs; GROSS SALES its PLU lines and taxes; CASH SALES and
  CHEQUE SALES the tenders less the change of the last one, counted one a
  tender (-1 in VOID mode); CASH-IN-DRAWER the cash applied less the change
  of a cheque; CHEQUE-IN-DRAWER the cheques tendered; DRAWER1 TOTAL (the
  employee's drawer) what was applied; TAX1, TAX2 their tax lines and TAX1
  SALES, TAX2 SALES the taxable sums; "% 1".."% 10" their percent lines and
  COUPON SALES the "% 9" lines (one count a line, -1 in VOID mode); each
  PLU its lines (count in hundredths of the quantity or weight).
  TRAINING TOTAL the TOTALs of the receipts marked training, and no other
  financial or PLU total moves between a training employee's sign-on and
  sign-off (a sign-on the register refuses, as it does while the sale before
  is still open, starts no such span: the keys after it ring up that sale).
The scripts of the "diff" kind (no cursor keys, VOID ITEM, item percent or
SPLIT ITEM, whose lines would differ) are played again with like items not
consolidated: every financial and PLU total, the receipts' TOTALs and the
main item each condiment is printed under must be the same. REPEAT copies a
check's last order as it was stored, and with consolidation a like item
stands there with the line it joined: the line copied last can differ. So a
condiment keyed after REPEAT before any other item may go under another
item (the condiments each receipt prints must still be the same), and after
an ERR.CORR. keyed there the two plays are not compared (each is still
checked on its own).

A failure prints the seed, the check and the script shrunk to the steps
that still fail the same check (the first --shrink failures by seed, 3 by
default; the others as made), with the receipts it names and the
programming to play it on.
"""
import argparse
import collections
import os
import random
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

PROGRAM = """\
rec 31 0 0 00 82 50
rec 31 1 0 00 50 00
rec 81 1 12 02
rec 81 2 12 04
rec 81 3 12 02
rec 81 3 14 08
rec 81 4 13 08
rec 81 5 12 06
rec 81 6 12 02
rec 81 6 13 08
rec 83 2 30 00 04
rec 83 2 57 00 00 02 99
rec 83 3 30 00 02
rec 83 3 57 00 00 02 00
rec 83 6 30 00 02
rec 83 6 57 00 00 03 33
rec 83 7 30 00 03
rec 83 7 57 00 00 07 77
rec 83 8 30 00 02
rec 83 8 57 00 00 12 99
rec 83 9 30 00 03
rec 83 9 57 00 00 00 49
rec 83 10 57 00 00 05 55
rec 83 11 30 00 06
rec 83 11 57 00 00 00 99
rec 83 12 30 00 03
rec 83 12 57 00 00 24 95
rec 83 13 57 00 00 01 19
rec 83 49 30 00 05
rec 83 49 57 00 00 00 25
rec 83 50 30 00 07
rec 83 50 57 00 00 00 75
rec 2 156 16 00 01 00 00
rec 2 156 21 00
rec 2 157 16 00 00 50 00
rec 2 157 21 08
rec 2 207 20 04
rec 15 0 8 01
rec 6 0 0 C0
rec 79 1 48 02
"""
# What PROGRAM sets, as the checks need it:
#   tax 1 add-on 8.250 %, tax 2 add-on 5.000 % (rates in thousandths of a %);
#   status groups 2 tax 1, 3 tax 2, 4 tax 1 and weighed, 5 condiment,
#   6 taxes 1 and 2, 7 condiment with tax 1 (group 1, the default, no tax);
#   PLU 3 2.99 weighed, 4 2.00, 7 3.33, 8 7.77, 9 12.99, 10 0.49, 11 5.55,
#   12 0.99, 13 24.95, 14 1.19, 50 0.25 and 51 0.75 condiments, the other
#   PLUs 1.00 untaxed;
#   % 1 a 10 % item discount, % 2 a 5 % sale discount; % 5 stays an open
#   item discount (keyed as 15 %) and % 9 an open sale amount (the coupon);
#   the SCALE key takes a weight keyed by hand (pounds); guest checks on
#   track 1; training receipts printed; employee 2 a training employee.
TAX_RATES = {1: 8250, 2: 5000}
PLU_TAXES = {3: {1}, 4: {1}, 7: {1}, 8: {2}, 9: {1}, 10: {2}, 12: {1, 2}, 13: {2}, 51: {1}}
ITEM_RATES = {"% 1": 10000, "% 5": 15000}
MAIN_PLUS = [1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]
WEIGHED_PLU = 3
CONDIMENTS = [50, 51]
ALL_PLUS = sorted(MAIN_PLUS + [WEIGHED_PLU] + CONDIMENTS)

# Like items are not consolidated (the general option byte keeps its other bit).
CONSOLIDATION_OFF = "rec 3 0 7 02\n"
NOT_CONSOLIDATED = "(like items not consolidated) "


def FinancialNames():
    """The texts of the financial report's lines, by counter."""
    names = []
    for n in range(1, 21):
        names += ["+PLU LVL%d TTL" % n, "-PLU LVL%d TTL" % n]
    names += ["ADJST TTL", "NON-TAX"] + ["TAX%d SALES" % n for n in range(1, 7)]
    names += ["TAX%d" % n for n in range(1, 7)] + ["XMPTAX%d SALES" % n for n in range(1, 7)]
    names += ["EAT IN SALES", "TAKE OUT SALES", "DRIVE THRU SALES"] + ["%% %d" % n for n in range(1, 11)]
    names += ["NET SALES"] + ["CREDIT TAX%d" % n for n in range(1, 7)]
    names += ["FOOD STMP CREDIT", "MDSE RETURN", "ERROR CORRECT", "PREVIOUS VOID", "TRANS VOID",
              "CANCEL", "GROSS SALES", "CASH SALES", "CHEQUE SALES"]
    names += ["R/A %d" % n for n in range(1, 6)] + ["P/O %d" % n for n in range(1, 6)]
    names += ["HASH TOTAL", "AUDACTION", "NO SALE/NON-ADD#", "CASH-IN-DRAWER", "CHEQUE-IN-DRAWER",
              "FD/S-IN-DRAWER"] + ["MISC%d TEND" % n for n in range(1, 17)]
    for kind in ("CASH", "CHEQUE", "CHARGE"):
        names += ["CONV%d %s" % (n, kind) for n in range(1, 6)]
    names += ["DRAWER%d TOTAL" % n for n in range(1, 4)]
    names += ["BUY2 GET1 FREE", "WASTE", "TRAINING TOTAL", "NEW BALANCE", "GUESTS", "PREVIOUS BALANCE",
              "CHECKS PAID", "SERVICE", "TIP TOTAL", "CASH DEC AMT", "CHEQUE DEC AMT", "FD/S DEC AMT"]
    names += ["MISC%d DEC AMT" % n for n in range(1, 17)]
    names += ["COUPON SALES", "ROUND TTL", "M&M TTL", "AVG. SALES", "CASH WITHDRAW", "ADD BALANCE",
              "SUB. BALANCE", "ADD POINTS", "SUB. POINTS", "REDEEM POINTS", "DISPLAY CARD", "PRINT CARD",
              "HOTLIST", "UNHOTLIST", "POINTS PAYMENT", "CASH DEPOSIT", "CHECK DEPOSIT", "CHARGE DEPOSIT",
              "PREVIOUS VOID 2"] + ["DESTINATION %d" % n for n in range(1, 11)]
    return names


FIN_NAMES = FinancialNames()
# The financial totals the receipts tell (file 110, record = report line - 1),
# and those of them whose count they tell too; the others are checked by amount.
CHECKED = ["NET SALES", "GROSS SALES", "CASH SALES", "CHEQUE SALES", "CASH-IN-DRAWER",
           "CHEQUE-IN-DRAWER", "DRAWER1 TOTAL", "TAX1", "TAX2", "TAX1 SALES", "TAX2 SALES",
           "COUPON SALES", "TRAINING TOTAL"] + ["%% %d" % n for n in range(1, 11)]
FIN = {name: FIN_NAMES.index(name) for name in CHECKED}
COUNTED = set(CHECKED) - {"NET SALES", "TRAINING TOTAL"}

# A snapshot of the totals: a marker read names it, then every financial
# counter and the level-1 totals of the PLUs (their counters begin at byte 8).
TRAINING_ON, TRAINING_OFF, FINAL = 249, 248, 247
# A read just before the training employee's sign-on: what the screen shows
# between it and the TRAINING_ON snapshot is the sign-on's answer.
SIGN_ON = 246
SNAPSHOT = [(110, r, None) for r in range(len(FIN_NAMES))] + [(114, p - 1, 8) for p in ALL_PLUS]

# NON-TAX takes each untaxed line's share of a sale discount, worked out
# line by line: merged lines may round it a cent apart.
SHARED_BY_LINE = {(110, 41, None)}

PROLOGUE = ["clock 2026-12-13 10:30", "digits 1", "key EMPLOYEE"]


def Snapshot(marker):
    lines = ["total 110 %d" % marker]
    for f, r, off in SNAPSHOT:
        lines.append("total %d %d" % (f, r) + ("" if off is None else " %d" % off))
    return lines


def Epilogue(steps):
    """Closes whatever sale is open, pays every guest check the steps name
    (as the regular and as the training employee: a check belongs to one of
    them; in REG and, after VOID mode sales, in VOID mode: a check is paid
    in the mode it was stored in) and reads the totals."""
    lines = [line for step in steps for line in step]
    named = sorted({int(a.split()[1]) for a, b in zip(lines, lines[1:])
                    if a.startswith("digits ") and b in ("key NEW CHECK1", "key RECALL CHK1")})
    lines = ["key CLEAR", "key CLEAR", "key CASH"]
    if any("mode VOID" in step for step in steps):
        lines.append("mode REG")
    if named:
        # A check is paid in the mode it was stored in: REG, then VOID.
        modes = ["REG", "VOID"] if any("mode VOID" in step for step in steps) else ["REG"]
        training = any("digits 2" in step and "key EMPLOYEE" in step for step in steps)
        for mode in modes:
            for employee in (1, 2) if training else (1,):
                lines += ["key QUIT", "digits %d" % employee, "key EMPLOYEE"]
                for n in named:
                    # VOID mode is the employee's, and ends with the sale.
                    if mode != "REG":
                        lines += ["key CLEAR", "mode REG", "mode " + mode]
                    lines += ["digits %d" % n, "key RECALL CHK1", "key CASH"]
                if mode != "REG":
                    lines += ["key CLEAR", "mode REG"]
    return lines + Snapshot(FINAL)


def ScriptLines(steps):
    lines = list(PROLOGUE)
    for step in steps:
        lines += step
    return lines + Epilogue(steps)


# ---------------------------------------------------------------------------
# The generator. A script is a list of steps, each a tuple of key-script
# lines that belong together (digits and the key they are for).


# The kinds of step the generator makes, by the name --leave-out takes.
KINDS = ("void-mode", "training", "check", "quantity", "weight", "condiment", "correction",
         "sale-pcnt", "coupon", "return", "seat", "store", "repeat", "cursor", "void-item",
         "item-pcnt", "split", "cancel", "split-tender")


class Generator:
    def __init__(self, seed, diff, leave_out=()):
        self.r = random.Random(seed)
        self.diff = diff
        self.checks = 0
        self.leave_out = set(leave_out)

    def Takes(self, kind):
        return kind not in self.leave_out

    def Script(self):
        steps = []
        for _ in range(self.r.choice([1, 2, 2, 3])):
            steps += self.Sale()
        return steps

    def Sale(self):
        r = self.r
        kind = r.random()
        check = None
        steps = []
        if kind < 0.08 and self.Takes("void-mode"):
            head, tail = [("mode VOID",)], [("mode REG",)]
        elif 0.08 <= kind < 0.16 and self.Takes("training"):
            # The sign-on is refused while the sale before is still open (a
            # tender short of the total, a key left waiting): the keys that
            # follow then belong to that real sale, and the snapshot after it
            # tells so.
            head = [("key QUIT", "total 110 %d" % SIGN_ON, "digits 2", "key EMPLOYEE") +
                    tuple(Snapshot(TRAINING_ON))]
            tail = [("key QUIT",) + tuple(Snapshot(TRAINING_OFF)) + ("digits 1", "key EMPLOYEE")]
        else:
            head, tail = [], []
            if kind < 0.45 and self.Takes("check"):
                self.checks += 1
                check = 100 + self.checks
                head = [("digits %d" % check, "key NEW CHECK1")]
        steps += head
        self.rung = []
        keys = r.randint(5, 90)
        count = 0
        while count < keys:
            step = self.Item(check)
            steps.append(step)
            count += sum(1 for line in step if not line.startswith("total"))
        if check and r.random() < 0.5 and self.Takes("store"):
            steps.append(("key STORE CHK1", "digits %d" % check, "key RECALL CHK1"))
            for _ in range(r.randint(0, 3)):
                steps.append(self.Item(check))
        steps.append(self.End(check))
        return steps + tail

    def Plu(self):
        r = self.r
        if self.rung and r.random() < 0.5:
            p = r.choice(self.rung)
        else:
            p = r.choice(MAIN_PLUS)
        self.rung.append(p)
        return p

    def Item(self, check):
        step, kind = self.Draw(check)
        if kind is not None and not self.Takes(kind):
            return ("plu %d" % self.Plu(),)
        return step

    def Draw(self, check):
        """A step and its kind (None for a plain PLU)."""
        r = self.r
        c = r.random()
        if c < 0.50:
            return ("plu %d" % self.Plu(),), None
        if c < 0.56:
            q = r.choice(["2", "3", "4", "5", "0.5", "1.5", "0.25", "1.75", "2.25", "0.333", "1.125"])
            return ("digits " + q, "key X/TIME", "plu %d" % self.Plu()), "quantity"
        if c < 0.60:
            w = r.choice(["1.05", "0.75", "2.5", "0.33", "1.2"])
            # Now and then a PLU that is not weighed takes the weight: refused.
            p = WEIGHED_PLU if r.random() < 0.9 else self.Plu()
            return ("digits " + w, "key SCALE", "plu %d" % p), "weight"
        if c < 0.64:
            return ("plu %d" % r.choice(CONDIMENTS),), "condiment"
        if c < 0.68:
            return ("key ERR.CORR.",), "correction"
        if c < 0.71:
            return ("key SUBTOTAL", "key % 2"), "sale-pcnt"
        if c < 0.74:
            amount = r.choice([50, 100, 100, 200, 200, 500, 1000])
            return ("key SUBTOTAL", "digits %d" % amount, "key % 9"), "coupon"
        if c < 0.78 and self.rung:
            return ("key MDSE RETURN", "plu %d" % r.choice(self.rung)), "return"
        if c < 0.80:
            return ("digits %d" % r.randint(1, 4), "key SEAT #"), "seat"
        if c < 0.83 and check:
            return ("key STORE CHK1", "digits %d" % check, "key RECALL CHK1"), "store"
        if c < 0.84 and check:
            return ("key REPEAT",), "repeat"
        if not self.diff:
            if c < 0.89:
                moves = ["key CURSOR UP"] * r.randint(1, 6) + ["key CURSOR DOWN"] * r.randint(0, 2)
                if r.random() < 0.6:
                    moves.append("key VOID ITEM")
                return tuple(moves), "cursor"
            if c < 0.91:
                return ("key VOID ITEM",), "void-item"
            if c < 0.95:
                return (("key % 1",) if r.random() < 0.6 else ("digits 15", "key % 5")), "item-pcnt"
            if c < 0.97:
                return ("digits %d" % r.randint(1, 2), "key SPLIT ITEM"), "split"
        return ("plu %d" % self.Plu(),), None

    def End(self, check):
        r = self.r
        e = r.random()
        if e < 0.05 and self.Takes("cancel"):
            return ("key CANCEL",)
        if 0.05 <= e < 0.35 and self.Takes("split-tender"):
            return ("digits %d" % r.choice([100, 500, 1000, 2000]), "key CASH",
                    "key CHEQUE" if r.random() < 0.6 else "key CASH")
        if e < 0.45:
            return ("digits %d" % r.choice([2000, 5000, 10000]), "key CASH")
        if e < 0.60:
            return ("key CHEQUE",)
        return ("key CASH",)


def Generate(seed, leave_out=()):
    """The seed's kind and steps: a third of the seeds are played twice."""
    diff = seed % 3 == 0
    return ("diff" if diff else "ledger"), Generator(seed, diff, leave_out).Script()


# ---------------------------------------------------------------------------
# Playing a script.


def Play(keyscript, steps, program):
    """Plays the steps on a fresh data root; (status, stdout, stderr, paper)."""
    lines = ScriptLines(steps)
    with tempfile.TemporaryDirectory(prefix="zoqledger.") as root:
        path = os.path.join(root, "program")
        with open(path, "w") as f:
            f.write(program)
        try:
            run = subprocess.run([keyscript, "--root", root, "--program", path, "-"],
                                 input="\n".join(lines) + "\n", capture_output=True, text=True,
                                 encoding="latin-1", timeout=120)
            status, out, err = run.returncode, run.stdout, run.stderr
        except subprocess.TimeoutExpired as e:
            status, out, err = "hung", e.stdout or "", e.stderr or ""
            out = out.decode("latin-1") if isinstance(out, bytes) else out
            err = err.decode("latin-1") if isinstance(err, bytes) else err
        paper = os.path.join(root, "paper", "receipt.txt")
        text = ""
        if os.path.exists(paper):
            with open(paper, encoding="latin-1") as f:
                text = f.read()
    return status, out, err, text


# ---------------------------------------------------------------------------
# Reading the paper.

AMOUNT = re.compile(r"^( {6,7})(\S.*?)\s+(-?\$?-?[\d,]+\.\d\d)$")
QTY = re.compile(r"^ {6,7}(-?\d*\.?\d+) X\s+@(-?[\d,]+\.\d\d)$")
WEIGHT = re.compile(r"^ {6,7}(-?\d*\.?\d+) (?:lb|kg) @\s+\$?(-?[\d,]+\.\d\d)$")
PLU_NAME = re.compile(r"^PLU(\d+)(?: S\d+)?$")
PCNT_NAME = re.compile(r"^% (\d+)$")
TAX_NAME = re.compile(r"^TAX(\d) AMT$")
TENDERS = ("CASH", "CHEQUE")


def Cents(text):
    negative = "-" in text
    value = int(round(float(text.replace("$", "").replace(",", "").replace("-", "")) * 100))
    return -value if negative else value


def Quantity(text):
    """A printed quantity in hundredths (thousandths kept as a fraction)."""
    return float(text) * 100


def RoundHalfUp(numerator, denominator):
    """numerator / denominator rounded half up in magnitude, keeping the sign."""
    sign = -1 if (numerator < 0) != (denominator < 0) else 1
    n, d = abs(numerator), abs(denominator)
    return sign * ((2 * n + d) // (2 * d))


class Line:
    def __init__(self, name, amount, condiment):
        self.name = name
        self.amount = amount
        self.condiment = condiment
        m = PLU_NAME.match(name)
        self.plu = int(m.group(1)) if m else None
        self.qty = None  # (printed quantity text, unit price in cents)
        self.weight = None
        self.returned = False


class Receipt:
    def __init__(self, index, text):
        self.index = index
        self.text = text
        self.training = "*****TRAINING*****" in text
        self.void = "** TRANS VD **" in text
        self.cancelled = False
        self.body = []
        self.total = None
        self.tender_lines = []  # ("TOTAL"|"CASH"|"CHEQUE"|"CHANGE", cents) after the body
        pending_qty = pending_weight = None
        returned = False
        in_body = True
        for raw in text.splitlines():
            if in_body:
                m = QTY.match(raw)
                if m:
                    pending_qty = (m.group(1), Cents(m.group(2)))
                    continue
                m = WEIGHT.match(raw)
                if m:
                    pending_weight = (m.group(1), Cents(m.group(2)))
                    continue
                if raw.strip() == "MDSE RETURN":
                    returned = True
                    continue
            m = AMOUNT.match(raw)
            if not m:
                continue
            name, cents = m.group(2).strip(), Cents(m.group(3))
            if in_body and name == "CANCEL":
                self.cancelled = True
                in_body = False
                continue
            if in_body and name in ("TOTAL", "CHANGE") + TENDERS:
                in_body = False
            if not in_body:
                self.tender_lines.append((name, cents))
                continue
            line = Line(name, cents, len(m.group(1)) == 7)
            if line.plu is not None:
                line.qty, line.weight, line.returned = pending_qty, pending_weight, returned
                pending_qty = pending_weight = None
                returned = False
            self.body.append(line)
        if self.tender_lines and self.tender_lines[0][0] == "TOTAL":
            self.total = self.tender_lines[0][1]
        # A sale whose TOTAL is 0.00 prints no TOTAL line.
        self.sale = not self.cancelled and any(n in TENDERS for n, _ in self.tender_lines)
        if self.sale and self.total is None:
            self.total = 0
        self.returns = any(line.returned for line in self.body)

    def Plus(self):
        return [line for line in self.body if line.plu is not None]

    def Tenders(self):
        """(key, applied cents, tendered cents) of each tender, and the change."""
        entries = [(n, c) for n, c in self.tender_lines if n in TENDERS]
        change = sum(c for n, c in self.tender_lines if n == "CHANGE")
        out = []
        for i, (key, tendered) in enumerate(entries):
            applied = tendered - change if i == len(entries) - 1 else tendered
            out.append((key, applied, tendered))
        return out, change


def Receipts(paper):
    blocks = [b for b in paper.split("=== CUT ===") if b.strip()]
    return [Receipt(i + 1, b) for i, b in enumerate(blocks)]


def Show(receipt):
    lines = [l for l in receipt.text.splitlines() if l.strip()]
    return "\n".join("    | " + l for l in lines)


# ---------------------------------------------------------------------------
# The checks. Each finding is (check, text); the check names the rule, so
# that shrinking keeps the same fault.


def ReceiptFindings(receipt):
    found = []
    where = "receipt %d" % receipt.index
    if not receipt.sale:
        return found
    body_sum = sum(line.amount for line in receipt.body)
    if body_sum != receipt.total:
        found.append(("lines", "%s: its lines add up to %s, its TOTAL is %s" %
                      (where, Money(body_sum), Money(receipt.total))))
    due = receipt.total
    paid = 0
    for name, cents in receipt.tender_lines[1 if receipt.tender_lines[0][0] == "TOTAL" else 0:]:
        if name == "TOTAL" and cents != due - paid:
            found.append(("tenders", "%s: prints a balance of %s after %s tendered on %s" %
                          (where, Money(cents), Money(paid), Money(due))))
        elif name in TENDERS:
            paid += cents
    entries, change = receipt.Tenders()
    if sum(t for _, _, t in entries) - change != due:
        found.append(("tenders", "%s: tenders of %s less change %s do not come to its TOTAL %s" %
                      (where, Money(sum(t for _, _, t in entries)), Money(change), Money(due))))
    if due < 0 and not receipt.void and not receipt.returns:
        found.append(("below 0", "%s: TOTAL %s with no return and not in VOID mode" % (where, Money(due))))
    for line in receipt.body:
        if line.plu is None:
            continue
        for kind, given in (("X", line.qty), ("lb", line.weight)):
            if given is None:
                continue
            want = RoundHalfUp(int(round(Quantity(given[0]) * 1000)) * given[1], 100000)
            # A weight prints no sign: a return and VOID mode each turn its amount round.
            if kind == "lb" and line.returned != receipt.void:
                want = -want
            if want != line.amount:
                found.append(("quantity", "%s: %s %s @%s prints %s %s, not %s" %
                              (where, given[0], kind, Money(given[1]), line.name, Money(line.amount),
                               Money(want))))
    for i, line in enumerate(receipt.body):
        if line.name not in ITEM_RATES:
            continue
        bases = ItemDiscountBases(receipt.body, i)
        wants = [-RoundHalfUp(b * ITEM_RATES[line.name], 100000) for b in bases]
        if bases and line.amount not in wants:
            found.append(("item %", "%s: %s %s on an item of %s, not %s" %
                          (where, line.name, Money(line.amount), Money(bases[0]), Money(wants[0]))))
        if not bases:
            found.append(("item %", "%s: %s %s under no item" % (where, line.name, Money(line.amount))))
    for k, rate in TAX_RATES.items():
        base = sum(l.amount for l in receipt.Plus() if k in PLU_TAXES.get(l.plu, ()))
        printed = sum(l.amount for l in receipt.body if l.name == "TAX%d AMT" % k)
        want = RoundHalfUp(base * rate, 100000)
        if printed != want:
            found.append(("tax", "%s: TAX%d AMT %s on a taxable %s, not %s" %
                          (where, k, Money(printed), Money(base), Money(want))))
    return found


def ItemDiscountBases(body, i):
    """What an item % line at body[i] may be taken on: the main item above it
    with the item discounts between them; or with those below it instead (a
    discount keyed on an item that has one already stands right under the
    item, before the earlier ones); or, when lines of that item stand
    together above (a line split off after the discount, or like items
    that a recalled check shows one line each), all of them, returned ones
    only with returned ones. A sale percent line between the item and its
    condiments or discounts takes nothing off the item."""
    pcnt = 0
    j = i - 1
    while j >= 0 and (body[j].condiment or PCNT_NAME.match(body[j].name)):
        if body[j].name in ITEM_RATES:
            pcnt += body[j].amount
        j -= 1
    if j < 0 or body[j].plu is None:
        return []
    below = 0
    k = i + 1
    while k < len(body) and (body[k].condiment or body[k].name in ITEM_RATES):
        if body[k].name in ITEM_RATES:
            below += body[k].amount
        k += 1
    bases = [body[j].amount + pcnt]
    if below != pcnt:
        bases.append(body[j].amount + below)
    together = body[j].amount
    k = j - 1
    while (k >= 0 and body[k].plu == body[j].plu and not body[k].condiment and
           body[k].returned == body[j].returned):
        together += body[k].amount
        k -= 1
    if k < j - 1:
        bases.append(together + pcnt)
    return bases


def Expected(receipts):
    """The totals the sale receipts add up to: {name: (count, amount)}, with
    the PLU totals under ("PLU", n)."""
    want = collections.defaultdict(lambda: [0, 0])
    for rc in receipts:
        if not rc.sale:
            continue
        sign = -1 if rc.void else 1
        if rc.training:
            want["TRAINING TOTAL"][1] += rc.total
            continue
        want["NET SALES"][1] += rc.total
        taxes = [l for l in rc.body if TAX_NAME.match(l.name)]
        want["GROSS SALES"][1] += sum(l.amount for l in rc.Plus()) + sum(l.amount for l in taxes)
        for l in taxes:
            want["TAX" + TAX_NAME.match(l.name).group(1)][1] += l.amount
        for k in TAX_RATES:
            want["TAX%d SALES" % k][1] += sum(l.amount for l in rc.Plus() if k in PLU_TAXES.get(l.plu, ()))
        for l in rc.body:
            m = PCNT_NAME.match(l.name)
            if m:
                for name in [l.name] + (["COUPON SALES"] if l.name == "% 9" else []):
                    want[name][0] += sign
                    want[name][1] += l.amount
        entries, change = rc.Tenders()
        for key, applied, tendered in entries:
            media = "CASH" if key == "CASH" else "CHEQUE"
            want[media + " SALES"][0] += sign
            want[media + " SALES"][1] += applied
            want[media + "-IN-DRAWER"][0] += sign
            want["DRAWER1 TOTAL"][1] += applied
            if media == "CASH":
                want["CASH-IN-DRAWER"][1] += applied
            else:
                want["CHEQUE-IN-DRAWER"][1] += tendered
                want["CASH-IN-DRAWER"][1] -= tendered - applied
        for l in rc.Plus():
            # A return and VOID mode each turn the quantity round.
            given = l.qty or l.weight
            # Counts keep hundredths, a third decimal rounded half up.
            count = abs(RoundHalfUp(int(round(Quantity(given[0]) * 10)), 10)) if given else 100
            if l.returned != rc.void:
                count = -count
            want[("PLU", l.plu)][0] += count
            want[("PLU", l.plu)][1] += l.amount
    return want


def Snapshots(out):
    """The snapshots read by the script: [(marker, {(file, record, offset): (count, amount)})].
    A TRAINING_ON snapshot whose sign-on the register refused (it showed an
    error) is left out: no training employee worked after it."""
    shots = []
    reads = list(re.finditer(r"^total (\d+) (\d+)(?: (\d+))?: (-?\d+) (-?\d+)$", out, re.M))
    i = 0
    sign_on = None
    while i < len(reads):
        f, r = int(reads[i].group(1)), int(reads[i].group(2))
        if f == 110 and r == SIGN_ON:
            sign_on = reads[i].end()
            i += 1
        elif f == 110 and r in (TRAINING_ON, TRAINING_OFF, FINAL):
            values = {}
            for m, key in zip(reads[i + 1:i + 1 + len(SNAPSHOT)], SNAPSHOT):
                values[key] = (int(m.group(4)), int(m.group(5)))
            refused = (r == TRAINING_ON and sign_on is not None and
                       re.search(r"^err ", out[sign_on:reads[i].start()], re.M))
            if not refused:
                shots.append((r, values))
            sign_on = None
            i += 1 + len(SNAPSHOT)
        else:
            i += 1
    return shots


def Money(cents):
    return "%s%d.%02d" % ("-" if cents < 0 else "", abs(cents) // 100, abs(cents) % 100)


def TotalName(key):
    if key[0] == 114:
        return "PLU%d totals" % (key[1] + 1)
    return FIN_NAMES[key[1]]


def LedgerFindings(status, out, err, paper):
    found = []
    if status != 0:
        tail = err.strip().splitlines()[-3:]
        return [("runner", "keyscript %s: %s" % (
            "hung" if status == "hung" else "exited with %s" % status, " / ".join(tail)))]
    if re.search(r"AddressSanitizer|runtime error:|LeakSanitizer", err):
        return [("runner", "sanitizer: " + err.strip().splitlines()[0])]
    receipts = Receipts(paper)
    for rc in receipts:
        found += ReceiptFindings(rc)
    shots = Snapshots(out)
    final = [v for m, v in shots if m == FINAL]
    if not final:
        return found + [("runner", "the final totals were not read")]
    final = final[-1]
    want = Expected(receipts)
    for name, record in FIN.items():
        got = final[(110, record, None)]
        w = want[name]
        if got[1] != w[1] or (name in COUNTED and got[0] != w[0]):
            shown = "%d %s" % (w[0], Money(w[1])) if name in COUNTED else Money(w[1])
            found.append((name, "%s is %d %s; the receipts give %s" % (name, got[0], Money(got[1]), shown)))
    for p in ALL_PLUS:
        got = final[(114, p - 1, 8)]
        w = want[("PLU", p)]
        if got != tuple(w):
            found.append(("PLU totals", "PLU%d totals are %d %s; the receipts give %d %s" %
                          (p, got[0], Money(got[1]), w[0], Money(w[1]))))
    for (m1, before), (m2, after) in zip(shots, shots[1:]):
        if m1 != TRAINING_ON or m2 != TRAINING_OFF:
            continue
        for key in before:
            if key != (110, FIN["TRAINING TOTAL"], None) and before[key] != after[key]:
                found.append(("training", "%s moved from %d %s to %d %s under the training employee" %
                              (TotalName(key), before[key][0], Money(before[key][1]), after[key][0],
                               Money(after[key][1]))))
    return found


def AfterRepeat(steps):
    """The kinds of step ("condiment", "correction") keyed after a REPEAT
    before any other item is rung or the sale ends: they go with the line
    the REPEAT copied last, which is not the same line with like items
    consolidated and without."""
    kinds = set()
    after = False
    for step in steps:
        if step == ("key REPEAT",):
            after = True
        elif after and step == ("key ERR.CORR.",):
            kinds.add("correction")
        elif after and len(step) == 1 and step[0].startswith("plu ") and int(step[0].split()[1]) in CONDIMENTS:
            kinds.add("condiment")
        else:
            # A weight keyed for a PLU that is not weighed is refused: nothing rung.
            refused = "key SCALE" in step and "plu %d" % WEIGHED_PLU not in step
            rings = any(l.startswith("plu ") for l in step) and not refused
            ends = any(l in ("key CASH", "key CHEQUE", "key CANCEL", "key QUIT") or l.startswith("mode ")
                       for l in step)
            if rings or ends:
                after = False
    return kinds


def DiffFindings(on, off, after_repeat=()):
    """Consolidation on against off: the totals, the TOTALs and the condiments
    (as far as the steps keyed after a REPEAT, `after_repeat`, let them be
    the same)."""
    found = []
    if "correction" in after_repeat:
        return found
    s_on, s_off = Snapshots(on[1]), Snapshots(off[1])
    f_on = [v for m, v in s_on if m == FINAL]
    f_off = [v for m, v in s_off if m == FINAL]
    if f_on and f_off:
        for key in SNAPSHOT:
            if key in SHARED_BY_LINE:
                continue
            if f_on[-1][key] != f_off[-1][key]:
                a, b = f_on[-1][key], f_off[-1][key]
                found.append(("consolidation totals", "%s: %d %s with like items consolidated, %d %s without" %
                              (TotalName(key), a[0], Money(a[1]), b[0], Money(b[1]))))
    r_on, r_off = Receipts(on[3]), Receipts(off[3])
    t_on = [r.total for r in r_on if r.sale]
    t_off = [r.total for r in r_off if r.sale]
    if t_on != t_off:
        found.append(("consolidation TOTALs", "receipt TOTALs %s consolidated, %s not" %
                      ([Money(t) for t in t_on], [Money(t) for t in t_off])))
    elif len(r_on) == len(r_off):
        # A condiment keyed after a REPEAT may go under another item; which
        # condiments the receipt prints is the same.
        mains = "condiment" not in after_repeat
        for a, b in zip(r_on, r_off):
            if Condiments(a, mains) != Condiments(b, mains):
                found.append(("consolidation condiments", "receipt %d: condiments under %s consolidated, %s not" %
                              (a.index, Condiments(a), Condiments(b))))
    return found


def Condiments(receipt, mains=True):
    pairs = []
    main = None
    for line in receipt.body:
        if line.plu is None:
            continue
        if line.condiment:
            pairs.append("PLU%s>PLU%d" % (main, line.plu) if mains else "PLU%d" % line.plu)
        else:
            main = line.plu
    return sorted(pairs)


def Findings(keyscript, kind, steps):
    """Plays the script (twice for the diff kind): its findings and the paper
    of each play."""
    on = Play(keyscript, steps, PROGRAM)
    found = LedgerFindings(*on)
    papers = [on[3]]
    if kind == "diff" and not any(c == "runner" for c, _ in found):
        off = Play(keyscript, steps, PROGRAM + CONSOLIDATION_OFF)
        papers.append(off[3])
        found += [(c, NOT_CONSOLIDATED + t) for c, t in LedgerFindings(*off)]
        if not any(c == "runner" for c, _ in found):
            found += DiffFindings(on, off, AfterRepeat(steps))
    return found, papers


# ---------------------------------------------------------------------------
# Shrinking: delta debugging over the steps while the same check fails.


def Shrink(keyscript, kind, steps, check):
    def Fails(candidate):
        found, _ = Findings(keyscript, kind, candidate)
        return any(c == check for c, _ in found)

    n = 2
    while len(steps) >= 2:
        size = len(steps) // n
        chunks = [steps[i:i + size] for i in range(0, len(steps), size)] if size else [steps]
        reduced = False
        for i in range(len(chunks)):
            rest = [s for j, c in enumerate(chunks) if j != i for s in c]
            if rest and Fails(rest):
                steps, n, reduced = rest, max(n - 1, 2), True
                break
        if not reduced:
            if n >= len(steps):
                break
            n = min(n * 2, len(steps))
    # Last, the lines of each step that is left, one at a time; a step that
    # reads totals keeps them with the sign-on or -off they are taken at.
    i = 0
    while i < len(steps):
        step, j = steps[i], 0
        while len(step) > 1 and j < len(step) and not any(l.startswith("total") for l in step):
            candidate = steps[:i] + [step[:j] + step[j + 1:]] + steps[i + 1:]
            if Fails(candidate):
                step, steps = step[:j] + step[j + 1:], candidate
            else:
                j += 1
        i += 1
    return steps


def Describe(keyscript, seed, kind, steps, found, papers, shrink):
    """The failure's report: the seed, what failed and the script, shrunk
    when asked to."""
    check, text = found[0]
    lines = ["seed %d (%s, %d steps): %s" % (seed, kind, len(steps), text)]
    lines += ["  also: " + t for c, t in found[1:6]]
    if shrink:
        steps = Shrink(keyscript, kind, steps, check)
        found, papers = Findings(keyscript, kind, steps)
        lines.append("shrunk to %d steps, still: %s" % (
            len(steps), "; ".join(t for c, t in found if c == check)))
    lines.append("script (the programming is PROGRAM%s):" % (
        ", played also with " + CONSOLIDATION_OFF.strip() if kind == "diff" else ""))
    lines += ["    " + l for l in ScriptLines(steps) if not l.startswith("total")]
    # The receipts the failures name, of both plays for the diff kind.
    named = {int(m) for c, t in found if c == check for m in re.findall(r"receipt (\d+)", t)}
    for paper, title in zip(papers, ("", " (%s)" % NOT_CONSOLIDATED.strip(" ()"))):
        for rc in Receipts(paper):
            if rc.index in named:
                lines.append("  receipt %d%s:" % (rc.index, title if len(papers) > 1 else ""))
                lines.append(Show(rc))
    return "\n".join(lines)


def ParseSeeds(text):
    seeds = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        seeds += range(int(a), int(b or a) + 1)
    return seeds


def main():
    ap = argparse.ArgumentParser(description="Seeded ledger fuzz of the key-script runner.")
    ap.add_argument("keyscript")
    ap.add_argument("--seeds", default="1-20", help="seeds, as 1-200 or 5,9,20-30")
    ap.add_argument("--jobs", type=int, default=1, help="scripts played at once")
    ap.add_argument("--shrink", type=int, default=3,
                    help="how many failures to shrink (the first ones by seed); the others are printed as made")
    ap.add_argument("--leave-out", default="",
                    help="kinds of step the scripts leave out, comma-separated: " + ", ".join(KINDS))
    args = ap.parse_args()
    seeds = ParseSeeds(args.seeds)
    leave_out = [k for k in args.leave_out.split(",") if k]
    unknown = sorted(set(leave_out) - set(KINDS))
    if unknown:
        ap.error("no such kind of step: " + ", ".join(unknown))

    def Play1(seed):
        kind, steps = Generate(seed, leave_out)
        found, papers = Findings(args.keyscript, kind, steps)
        return seed, kind, steps, found, papers

    with ThreadPoolExecutor(max(1, args.jobs)) as pool:
        failures = [f for f in pool.map(Play1, seeds) if f[3]]
        reports = pool.map(lambda i: Describe(args.keyscript, *failures[i], i < args.shrink),
                           range(len(failures)))
        for text in reports:
            print(text + "\n", flush=True)
    if failures:
        print("PROGRAM:\n" + "".join("    " + l + "\n" for l in PROGRAM.splitlines()))
    print("%d seeds, %d failed%s" % (len(seeds), len(failures), (
        ": " + " ".join(str(f[0]) for f in failures)) if failures else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
