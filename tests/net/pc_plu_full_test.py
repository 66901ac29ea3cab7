"""A PC downloads more PLUs than the terminal's PLU file holds.

    python3 pc_plu_full_test.py ZOQ900_BINARY KEYSCRIPT_BINARY

Terminal 1 has the PC link over TCP on a free port of loopback, a PLU file
of 200 PLUs and a detail printer on its internal journal printer. The PC
(tests/net/pc_client.py) sends 1400 PLU additions in frames of 14: every
frame is acknowledged, and what the file could not take is said once on the
journal paper and in the notification line; the PLU file read back holds
what was stored.
"""

import os
import re
import sys
import time
import unittest

import pc_client as pc
import terminals as T

BINARY = KEYSCRIPT = None
ID = bytes([0x21, 0x43, 0x65])
PLUS = 200
FIRST_CODE = 8100000  # none of the terminal's own PLUs has a code this high


def download(link, records):
    """PLU additions in frames of 14 records, then DLE EOT; the answers of the frames."""
    answers = [link.exchange(pc.command(0xF2, 83, ID))]
    frames = [records[i:i + 14] for i in range(0, len(records), 14)]
    for k, chunk in enumerate(frames):
        body = pc.data_frame(len(frames) - 1 - k, 83, 1, len(chunk), b"".join(chunk))
        answers.append(link.exchange(body, timeout=10.0))
    link.send_frame(pc.ANSWER_EOT)
    return answers


def plu_codes(link):
    """The codes of the PLU file as the PC reads it back."""
    frames, end = link.upload(pc.command(0xE0, 83, ID), timeout=10.0)
    assert end == pc.ANSWER_EOT, end
    return [r[:9] for f in frames for r in pc.DataFrame(f).records(92)]


class PluFileFullTest(unittest.TestCase):

    def journal(self, want, timeout=10.0):
        """The journal paper, once it matches `want` (or after the time)."""
        path = os.path.join(self.t.root, "paper", "journal.txt")
        end = time.monotonic() + timeout
        while True:
            data = open(path, encoding="latin-1").read() if os.path.exists(path) else ""
            if re.search(want, data) or time.monotonic() > end:
                return data
            time.sleep(0.1)

    def test_plus_the_file_does_not_take_are_told_once_on_the_journal_and_the_screen(self):
        self.t = SHOP[1]
        link = pc.tcp_link(self.t, PC_PORT, 0)
        own = plu_codes(link)
        self.assertTrue(0 < len(own) < PLUS, len(own))
        note = r"^note PC PLU: \d+ NOT STORED"

        # Ten that fit: nothing to tell.
        few = [pc.plu_record(pc.plu_code(FIRST_CODE + k), "PC FEW %d" % k, 100 + k) for k in range(10)]
        self.assertEqual(download(link, few), [pc.ANSWER_ACK] * 2)
        self.assertEqual(len(plu_codes(link)), len(own) + 10)

        # 1400 more: every frame taken, the rest of the file filled, the others told.
        out = self.t.mark("out")
        many = [pc.plu_record(pc.plu_code(FIRST_CODE + 1000 + k), "PC MANY %d" % k, 200) for k in range(1400)]
        self.assertEqual(download(link, many), [pc.ANSWER_ACK] * 101)
        stored = PLUS - len(own) - 10
        missing = 1400 - stored
        line = "PC PLU: %d NOT STORED - MEMORY FULL" % missing
        self.t.wait_for("^note " + re.escape(line) + "$", start=out, stream="out")
        self.assertEqual(len([l for l in self.t.lines_since(out, "out") if re.search(note, l)]), 1)
        paper = self.journal(re.escape(line))
        self.assertEqual([l.strip() for l in paper.splitlines() if "PC PLU:" in l], [line])

        # The PC reads back what is there: the whole file, its own PLUs, the
        # ten and the first of the 1400 in code order.
        codes = plu_codes(link)
        self.assertEqual(len(codes), PLUS)
        self.assertEqual(sorted(codes), codes)
        sent = [r[:9] for r in few + many[:stored]]
        self.assertEqual(sorted(set(own) | set(sent)), codes)
        link.close()


def main():
    global BINARY, KEYSCRIPT, SHOP, PC_PORT
    BINARY, KEYSCRIPT = sys.argv[1], sys.argv[2]
    PC_PORT = pc.free_port()
    settings = {"net.installation_id": ID.hex().upper(), "pc.port": str(PC_PORT), "pc.download_wait_s": "10"}
    program = ["alloc 4 %02X %02X 00 00" % (PLUS & 0xFF, PLUS >> 8),
               pc.ETHERNET_PC,
               # a detail printer: system printer 2 on port 14 (the journal) of register 1
               "rec 48 1 0 44 45 54 41 49 4C", "rec 48 1 10 01", "rec 48 1 12 14", "rec 52 0 0 02"]
    with T.Installation(BINARY, count=1, settings=settings, program=lambda n: program, keyscript=KEYSCRIPT) as shop:
        shop[1].wait_for(r"PC link: listening on .* port %d" % PC_PORT, timeout=30)
        SHOP = shop
        result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
