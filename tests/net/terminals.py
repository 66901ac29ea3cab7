"""Terminals as real processes, and a client of the inter-terminal packets.

Terminal n runs `zoq900 --headless --root DIR --register n` on a fresh data
root and listens on 127.0.0.(10+n), the test installation's peer base being
127.0.0.10. Its standard input takes key-script steps; what it shows (standard
output) and its console (standard error, traces on) are collected line by
line. Every address used is on loopback.

The packet client is written from the byte tables of the packet format: an
8-byte head (command, flags, payload length: 16 bits each, little-endian;
two group-id bytes) and at most 3000 payload bytes.
"""

import os
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time

BASE = "127.0.0.10"
PORT = 9034
HEAD = 8
MAX_PAYLOAD = 3000

ANSWER, ERROR, FIRST, LAST, ORIGIN_PC, ORIGIN_REG, NOT_SERVED = 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40

# The installation id every Installation runs with unless its settings say
# otherwise: group 5A 3C, commands shifted by 0x17 (a shift that is not 0, so
# a command shifted once too often or too few is seen).
INSTALLATION_ID = (0x5A, 0x3C, 0x17)
UNSHIFTED = (0x6A07, 0x9998)


def address(n):
    """Loopback address of terminal n (n may lie outside 1..32 for strangers)."""
    return "127.0.0.%d" % (10 + n)


def packet(command, flags=ORIGIN_REG, payload=b"", group=(0, 0), length=None):
    """The bytes of one packet; `length` overrides the payload length field."""
    n = len(payload) if length is None else length
    return struct.pack("<HHHBB", command & 0xFFFF, flags, n, group[0], group[1]) + payload


def request(command, flags=ORIGIN_REG, payload=b"", length=None, installation=INSTALLATION_ID):
    """A packet as a terminal of `installation` sends it: its group, the command less the id's third byte."""
    wire = command if command in UNSHIFTED else (command - installation[2]) & 0xFFFF
    return packet(wire, flags, payload, installation[:2], length)


def served(command, installation=INSTALLATION_ID):
    """The command of a packet as it travels, given the command meant (answers carry it shifted too)."""
    return command if command in UNSHIFTED else (command - installation[2]) & 0xFFFF


def unpack(data):
    """(command, flags, length, group, payload) of a packet's bytes."""
    command, flags, length, g0, g1 = struct.unpack("<HHHBB", data[:HEAD])
    return command, flags, length, (g0, g1), data[HEAD:HEAD + length]


class Link:
    """A TCP link to a terminal's port from a chosen loopback source address."""

    def __init__(self, terminal, source, timeout=3.0):
        self.sock = socket.create_connection((address(terminal), PORT), timeout=timeout,
                                             source_address=(source, 0))
        self.held = b""  # bytes read behind the last packet: the start of the next

    def send(self, data):
        self.sock.sendall(data)

    def read_packet(self, timeout=3.0):
        """One whole packet, or None when the link closed first; socket.timeout when nothing came."""
        self.sock.settimeout(timeout)
        data, self.held = self.held, b""
        while len(data) < HEAD or len(data) < HEAD + struct.unpack("<H", data[4:6])[0]:
            chunk = self.sock.recv(HEAD + MAX_PAYLOAD)
            if not chunk:
                return None
            data += chunk
        size = HEAD + struct.unpack("<H", data[4:6])[0]
        self.held = data[size:]
        return unpack(data[:size])

    def closed_by_peer(self, timeout=3.0):
        """True when the terminal closes the link within the time (bytes it sends are read over)."""
        self.sock.settimeout(timeout)
        end = time.monotonic() + timeout
        try:
            while time.monotonic() < end:
                if not self.sock.recv(4096):
                    return True
        except ConnectionResetError:
            return True
        except socket.timeout:
            return False
        return False

    def close(self):
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Terminal:
    """One running terminal; its output lines are collected as they come."""

    def __init__(self, binary, n, settings, workdir, program=None, keyscript=None):
        self.n = n
        self.root = os.path.join(workdir, "t%d" % n)
        os.makedirs(os.path.join(self.root, "etc"))
        with open(os.path.join(self.root, "etc", "settings.conf"), "w") as f:
            for key, value in settings.items():
                value = value.replace("@ROOT@", self.root)
                f.write("%s = %s\n" % (key, value))
                if re.fullmatch(r"serial\.port\d+\.path", key) and value.startswith(self.root):
                    open(value, "wb").close()  # a plain file stands for the device: a capture
        if program:
            # The first start and the programming are laid out by the key-script
            # tool, which applies patch lines before an empty script.
            path = os.path.join(workdir, "t%d.program" % n)
            with open(path, "w") as f:
                f.write("\n".join(program) + "\n")
            subprocess.run([keyscript, "--root", self.root, "--register", str(n), "--program", path, os.devnull],
                           check=True, stdout=subprocess.DEVNULL, timeout=60)
        self.out, self.err = [], []
        self._lock = threading.Condition()
        self.proc = subprocess.Popen([binary, "--headless", "--root", self.root, "--register", str(n)],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        for stream, lines in ((self.proc.stdout, self.out), (self.proc.stderr, self.err)):
            threading.Thread(target=self._collect, args=(stream, lines), daemon=True).start()

    def _collect(self, stream, lines):
        for raw in stream:
            with self._lock:
                lines.append(raw.decode("latin-1").rstrip("\r\n"))
                self._lock.notify_all()

    def wait_for(self, pattern, timeout=10.0, start=0, stream="err"):
        """Index of the first line from `start` on matching `pattern`; AssertionError after the time."""
        lines = self.err if stream == "err" else self.out
        rx = re.compile(pattern)
        end = time.monotonic() + timeout
        with self._lock:
            while True:
                for i in range(start, len(lines)):
                    if rx.search(lines[i]):
                        return i
                left = end - time.monotonic()
                if left <= 0 or self.proc.poll() is not None:
                    raise AssertionError("terminal %d: no line /%s/ within %.1f s; console:\n%s"
                                         % (self.n, pattern, timeout, "\n".join(lines[start:])))
                self._lock.wait(left)

    def mark(self, stream="err"):
        """Where lines from now on start."""
        with self._lock:
            return len(self.err if stream == "err" else self.out)

    def lines_since(self, start, stream="err"):
        with self._lock:
            return list((self.err if stream == "err" else self.out)[start:])

    def step(self, line):
        """Feeds one key-script step."""
        self.proc.stdin.write((line + "\n").encode("latin-1"))
        self.proc.stdin.flush()

    def run(self, steps, done, timeout=15.0):
        """Feeds key-script steps and waits for a shown line matching `done`; the lines shown meanwhile."""
        start = self.mark("out")
        for s in steps:
            self.step(s)
        self.wait_for(done, timeout=timeout, start=start, stream="out")
        return self.lines_since(start, "out")

    def total(self, file, record):
        """(count, amount) of a totals counter, through the `total` step."""
        start = self.mark("out")
        self.step("total %d %d" % (file, record))
        i = self.wait_for(r"^total %d %d: " % (file, record), timeout=10, start=start, stream="out")
        count, amount = self.output()[i].split(": ")[1].split()
        return int(count), int(amount)

    def alive(self):
        return self.proc.poll() is None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()

    def output(self, stream="out"):
        """Every line so far."""
        return self.lines_since(0, stream)


class Installation:
    """Terminals 1..count of one shop on fresh data roots, all on loopback.

    `settings` are added to every terminal's settings file; `per_terminal(n)`
    may give more for terminal n ("@ROOT@" in a value stands for its data
    root; a serial port's path there is made an empty capture file). `program(n)`, when given, is a list of programming patch lines
    (`rec FILE RECORD OFFSET HEX...`) laid into terminal n's root by the
    `keyscript` tool before the terminal starts. The terminals are killed and
    their roots removed on leaving the `with` block, whatever happened in it.
    """

    def __init__(self, binary, count=2, settings=None, per_terminal=None, program=None, keyscript=None):
        self.binary, self.count = binary, count
        self.program, self.keyscript = program, keyscript
        self.settings = {
            "net.peer_base": BASE,
            "net.port": str(PORT),
            "net.installation_id": "%02X%02X%02X" % INSTALLATION_ID,
            "net.answer_wait_s": "1",
            "net.retries": "0",
            "console.traces": "1",
            # The line test's echo and discovery listen on the terminal's own address.
            "net.discovery_port": "2001",
            "desktop.hardware_window": "0",
        }
        self.settings.update(settings or {})
        self.per_terminal = per_terminal or (lambda n: {})
        self.terminals = {}
        self.workdir = None

    def __enter__(self):
        self.workdir = tempfile.mkdtemp(prefix="zoqnet")
        try:
            for n in range(1, self.count + 1):
                s = dict(self.settings)
                s["net.discovery_bind"] = address(n)
                s.update(self.per_terminal(n))
                self.terminals[n] = Terminal(self.binary, n, s, self.workdir,
                                             self.program(n) if self.program else None, self.keyscript)
            for t in self.terminals.values():
                t.wait_for(r"network: listening on %s port %d" % (re.escape(address(t.n)), PORT), timeout=30)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for t in self.terminals.values():
            t.stop()
        if self.workdir:
            shutil.rmtree(self.workdir, ignore_errors=True)

    def __getitem__(self, n):
        return self.terminals[n]
