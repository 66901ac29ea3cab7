#!/usr/bin/env python3
"""A headless terminal whose standard input ends stops cleanly.

    headless_end_test.py ZOQ900

Its other tasks (the timer, the network tasks) still run when the steps
end: the program must not free what they reach. Four terminals at a time, on
loopback (terminal n on 127.0.0.(10+n)), ring sales, run an X report and
change modes from a script on standard input that then ends; each must end
by itself with status 0 and nothing from the sanitizers on its console. The
race is at the very end of the process: several rounds give it several
chances to show.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import threading

from terminals import address

ROUNDS = 3
TERMINALS = 4
STEPS = ["mode REG", "digits 1", "key 40", "plu 1", "key 18", "mode X", "digits 01010", "key 36", "mode REG",
         "plu 2", "key 18"]
BAD = ("AddressSanitizer", "runtime error", "LeakSanitizer")


def settings(root, n):
    os.makedirs(os.path.join(root, "etc"))
    with open(os.path.join(root, "etc", "settings.conf"), "w") as f:
        f.write("net.peer_base = 127.0.0.10\nnet.port = 9034\nnet.discovery_port = 2001\n"
                "net.discovery_bind = %s\nnet.answer_wait_s = 1\nnet.retries = 0\n"
                "desktop.hardware_window = 0\n" % address(n))


def run(binary, root, n, results):
    try:
        p = subprocess.run([binary, "--headless", "--root", root, "--register", str(n)],
                           input=("\n".join(STEPS) + "\n").encode(), capture_output=True, timeout=120)
        results[n] = (p.returncode, p.stderr.decode("latin-1"))
    except subprocess.TimeoutExpired:
        results[n] = ("hang", "")


def main():
    binary = sys.argv[1]
    failures = []
    for rnd in range(ROUNDS):
        work = tempfile.mkdtemp(prefix="zoqend")
        try:
            results = {}
            threads = []
            for n in range(1, TERMINALS + 1):
                root = os.path.join(work, "t%d" % n)
                settings(root, n)
                threads.append(threading.Thread(target=run, args=(binary, root, n, results)))
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            for n, (rc, err) in sorted(results.items()):
                bad = [l for l in err.splitlines() if any(b in l for b in BAD)]
                if rc != 0 or bad:
                    failures.append("round %d terminal %d: status %s %s" % (rnd + 1, n, rc, bad[:2]))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print(f)
    print("%d passed, %d failed" % (ROUNDS * TERMINALS - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
