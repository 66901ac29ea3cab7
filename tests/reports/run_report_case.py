#!/usr/bin/env python3
"""Golden report cases: a day of sales rung once, then each report row on a copy.

    run_report_case.py KEYSCRIPT CASE_DIR

A case is a folder tests/reports/cases/<case>/ (one ctest reports.case.<case>
each) that holds:

  program    optional: programming patches, the keyscript --program file
             ("rec FILE RECORD OFFSET HEX..." and "alloc OFFSET HEX...").
  script     the key script of the case's day of sales.
  extends    optional, one line: the name of another case folder. Its program
             and script (and those it extends in turn) run first, so a case
             adds its own data on top of a shared day without changing it.
             The alloc lines of all programs go first, in order, since an
             allocation lays the memory out anew.
  start      optional: key-script lines every row begins with, played before
             the row's own lines. The terminal keeps nobody signed on across a
             start of the program, so the shared day's start signs the
             manager on and sets the clock that the report headers print.
             A case without one takes the start of the case it extends.
  settings   optional: the data root's etc/settings.conf ("@ROOT@" stands for
             the data root); a case without one takes the extended case's.
  table      the rows: each line that is not blank and does not begin with
             "#" is "<row>: <key-script lines separated by ' ; '>", e.g.
                 fin_x1: digits 01010 ; key 36
             (the REPORT key with 01010: report 01, X, level 1, this
             terminal). A Z and the X after it go in one row.
  expected/<row>.txt
             the receipt paper the row prints.

The program and the scripts run once, on a fresh data root. Each row then
runs in a new keyscript process on a copy of that root whose paper files were
emptied first, and what the receipt printer printed (paper/receipt.txt) is
compared with expected/<row>.txt. With ZOQ_REGOLD=1 the expected files are
rewritten instead: read every line of them before committing.

The module is also imported by tests that read the papers of a case
themselves (PlayDay, RunRow).
"""
import difflib
import os
import shutil
import subprocess
import sys
import tempfile

CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cases")


def _read(path, encoding="utf-8"):
    with open(path, encoding=encoding, newline="") as f:
        return f.read()


# Paper and what the terminal shows are bytes of the printer's character
# set: read and written one byte a character, compared exactly.
PAPER = "latin-1"


def Chain(case_dir):
    """The case folders from the innermost extended one to case_dir."""
    chain, seen = [], set()
    d = os.path.abspath(case_dir)
    while True:
        if d in seen:
            raise SystemExit("extends loops at " + d)
        seen.add(d)
        chain.insert(0, d)
        ext = os.path.join(d, "extends")
        if not os.path.isfile(ext):
            return chain
        name = _read(ext).strip()
        if not name or "/" in name or name in (".", ".."):
            raise SystemExit("%s: extends names a case folder" % ext)
        d = os.path.join(os.path.dirname(d), name)
        if not os.path.isdir(d):
            raise SystemExit("%s: no case %s" % (ext, name))


def _nearest(chain, name):
    for d in reversed(chain):
        p = os.path.join(d, name)
        if os.path.isfile(p):
            return p
    return None


def Table(case_dir):
    """The rows of the case's table as (name, [script lines])."""
    rows, names = [], set()
    for n, line in enumerate(_read(os.path.join(case_dir, "table")).splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name, sep, steps = line.partition(":")
        name = name.strip()
        if not sep or not name or not all(c.isalnum() or c in "_-" for c in name):
            raise SystemExit("table line %d: '<row>: <steps ; ...>' expected" % n)
        if name in names:
            raise SystemExit("table line %d: row %s twice" % (n, name))
        names.add(name)
        rows.append((name, [s.strip() for s in steps.split(" ; ") if s.strip()]))
    return rows


def _keyscript(keyscript, root, script_text, program=None):
    path = os.path.join(root, "..", os.path.basename(root) + ".script")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script_text)
    args = [keyscript, "--root", root]
    if program:
        args += ["--program", program]
    args.append(path)
    return subprocess.run(args, capture_output=True, text=True, encoding=PAPER)


def PlayDay(keyscript, case_dir, work):
    """Plays the chain's programs and scripts on WORK/day; answers the root."""
    chain = Chain(case_dir)
    root = os.path.join(work, "day")
    os.makedirs(root)
    settings = _nearest(chain, "settings")
    if settings:
        os.makedirs(os.path.join(root, "etc"))
        with open(os.path.join(root, "etc", "settings.conf"), "w", encoding="utf-8") as f:
            f.write(_read(settings).replace("@ROOT@", root))
    allocs, others, script = [], [], ""
    for d in chain:
        p = os.path.join(d, "program")
        if os.path.isfile(p):
            for line in _read(p).splitlines():
                (allocs if line.split()[:1] == ["alloc"] else others).append(line)
        script += _read(os.path.join(d, "script"))
        if not script.endswith("\n"):
            script += "\n"
    program = None
    if allocs or others:
        program = os.path.join(work, "program")
        with open(program, "w", encoding="utf-8") as f:
            f.write("\n".join(allocs + others) + "\n")
    r = _keyscript(keyscript, root, script, program)
    if r.returncode != 0:
        raise SystemExit("day of %s: keyscript exited with %d\n%s" %
                         (os.path.basename(case_dir), r.returncode, r.stderr))
    return root


def RunRow(keyscript, case_dir, day_root, work, name, steps):
    """Plays a row on a copy of the day; answers (status, shown, receipt)."""
    root = os.path.join(work, "row-" + name)
    shutil.copytree(day_root, root, symlinks=True)
    paper = os.path.join(root, "paper")
    os.makedirs(paper, exist_ok=True)
    for p in ("receipt.txt", "journal.txt"):
        open(os.path.join(paper, p), "w").close()
    start = _nearest(Chain(case_dir), "start")
    text = _read(start) if start else ""
    if text and not text.endswith("\n"):
        text += "\n"
    text += "\n".join(steps) + "\n"
    r = _keyscript(keyscript, root, text)
    receipt = _read(os.path.join(paper, "receipt.txt"), PAPER)
    return r.returncode, r.stdout + r.stderr, receipt


def main(argv):
    if len(argv) != 3:
        print("usage: run_report_case.py KEYSCRIPT CASE_DIR", file=sys.stderr)
        return 2
    keyscript, case_dir = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    regold = os.environ.get("ZOQ_REGOLD") == "1"
    rows = Table(case_dir)
    failed = 0
    with tempfile.TemporaryDirectory(prefix="zoqrc.") as work:
        day = PlayDay(keyscript, case_dir, work)
        for name, steps in rows:
            status, shown, receipt = RunRow(keyscript, case_dir, day, work, name, steps)
            expected_path = os.path.join(case_dir, "expected", name + ".txt")
            if status != 0:
                print("%s: keyscript exited with %d\n%s" % (name, status, shown))
                failed += 1
                continue
            if regold:
                os.makedirs(os.path.dirname(expected_path), exist_ok=True)
                with open(expected_path, "w", encoding=PAPER, newline="") as f:
                    f.write(receipt)
                print("%s: rewritten" % name)
                continue
            if not os.path.isfile(expected_path):
                print("%s: no expected/%s.txt (ZOQ_REGOLD=1 writes it)" % (name, name))
                failed += 1
                continue
            expected = _read(expected_path, PAPER)
            if receipt != expected:
                failed += 1
                print("%s: receipt differs" % name)
                sys.stdout.writelines(difflib.unified_diff(
                    expected.splitlines(True), receipt.splitlines(True),
                    "expected/%s.txt" % name, "paper/receipt.txt"))
                print("--- shown:\n" + shown)
            else:
                print("%s: ok" % name)
    print("%d rows, %d failed" % (len(rows), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
