"""A back-office PC of the terminal's PC link, written from the frame tables.

A frame is DLE STX (0x10 0x02), the body with every 0x10 sent twice, DLE ETX
(0x10 0x03) and a CRC-16/ARC, low byte first, over the body as it is and the
ETX. Answers are DLE ACK, DLE NAK and DLE EOT. A command body: code, file
number (16 bits, little-endian), the 3-byte installation id, first and last
terminal (packed BCD), then the command's data.

Over TCP every unit the PC sends begins with the 6-byte head 0x10 'Z' 0x10
'O' 0x10 'Q'; over a serial line (here the master side of a pseudo-terminal)
it does not. The terminal's own frames come doubled over TCP and as built
over a serial line.
"""

import os
import select
import socket
import sys
import time
import tty

try:
    import crcmod
except ImportError:  # an interpreter other than the system's own: take the system's package
    sys.path.append("/usr/lib/python3/dist-packages")
    import crcmod

DLE, STX, ETX, EOT, ACK, NAK = 0x10, 0x02, 0x03, 0x04, 0x06, 0x15
ANSWER_ACK, ANSWER_NAK, ANSWER_EOT = bytes([DLE, ACK]), bytes([DLE, NAK]), bytes([DLE, EOT])
TCP_HEAD = b"\x10Z\x10O\x10Q"

_crc16 = crcmod.mkCrcFun(0x18005, initCrc=0, rev=True, xorOut=0)
assert _crc16(b"123456789") == 0xBB3D, "CRC-16/ARC check value"


def crc(body):
    """The frame CRC: over the body and the ETX."""
    return _crc16(bytes(body) + bytes([ETX]))


def bcd(n):
    return ((n // 10) % 10) << 4 | n % 10


def command(code, file=0, ident=b"\0\0\0", first=1, last=1, data=b""):
    """The body of a command frame."""
    return bytes([code, file & 0xFF, file >> 8]) + bytes(ident) + bytes([bcd(first), bcd(last)]) + bytes(data)


def frame(body, crc_value=None, swap_crc=False):
    """The bytes of one frame around `body`; `crc_value` overrides the CRC."""
    c = crc(body) if crc_value is None else crc_value
    lo, hi = c & 0xFF, c >> 8
    if swap_crc:
        lo, hi = hi, lo
    doubled = bytes(body).replace(b"\x10", b"\x10\x10")
    return bytes([DLE, STX]) + doubled + bytes([DLE, ETX, lo, hi])


class _Link:
    """What both links share: reading the terminal's answers."""

    def __init__(self):
        self.pending = b""

    def _recv(self, timeout):
        raise NotImplementedError

    def read_answer(self, timeout=3.0):
        """The next DLE ACK, DLE NAK or DLE EOT; None when none came in time. Other bytes are passed over."""
        return self._read(self._take_answer, timeout)

    def _take_answer(self):
        for i in range(len(self.pending) - 1):
            if self.pending[i] == DLE and self.pending[i + 1] in (ACK, NAK, EOT):
                answer = self.pending[i:i + 2]
                self.pending = self.pending[i + 2:]
                return answer
        return None

    def _read(self, take, timeout):
        """What `take` finds in the bytes received, reading more until it finds something; None after the time."""
        end = time.monotonic() + timeout
        while True:
            found = take()
            if found is not None:
                return found
            left = end - time.monotonic()
            if left <= 0:
                return None
            chunk = self._recv(left)
            if chunk is None:
                return None
            self.pending += chunk

    def read_unit(self, timeout=3.0):
        """The next unit the terminal sends: ("frame", body) with the body's CRC
        checked, or ("answer", DLE ACK / DLE NAK / DLE EOT); None when nothing
        whole came in time."""
        return self._read(self._take_unit, timeout)

    def _take_unit(self):
        p = self.pending
        for i in range(len(p) - 1):
            if p[i] != DLE:
                continue
            if p[i + 1] in (ACK, NAK, EOT):
                self.pending = p[i + 2:]
                return ("answer", bytes(p[i:i + 2]))
            if p[i + 1] == STX:
                got = self._frame_at(p, i + 2)
                if got is None:
                    return None
                body, end = got
                self.pending = p[end:]
                return ("frame", body)
        return None

    def _frame_at(self, p, start):
        """A frame's body from `start` (behind its DLE STX) and where it ends; None while incomplete."""
        if self.doubled:
            body, j = bytearray(), start
            while j + 1 < len(p):
                if p[j] != DLE:
                    body.append(p[j])
                    j += 1
                elif p[j + 1] == DLE:
                    body.append(DLE)
                    j += 2
                elif p[j + 1] == ETX:
                    if j + 3 >= len(p):
                        return None
                    if p[j + 2] | p[j + 3] << 8 != crc(body):
                        raise AssertionError("frame with a bad CRC: %s" % bytes(p[start:j + 4]).hex())
                    return bytes(body), j + 4
                else:
                    raise AssertionError("DLE %02X inside a frame" % p[j + 1])
            return None
        # As built: the frame ends at the first DLE ETX whose CRC fits.
        j = start
        while True:
            k = p.find(bytes([DLE, ETX]), j)
            if k < 0 or k + 3 >= len(p):
                return None
            body = p[start:k]
            if p[k + 2] | p[k + 3] << 8 == crc(body):
                return bytes(body), k + 4
            j = k + 1

    def upload(self, body, answer=None, timeout=3.0):
        """Sends a command and answers each data frame the terminal sends (DLE
        ACK, or what `answer(frame, tries)` returns, `tries` counting the sends
        of that frame) until it ends. The frames received (resent ones
        included) and the unit that ended the upload: DLE EOT, DLE NAK, or None
        when nothing more came."""
        self.send_frame(frame(body))
        frames, tries, last = [], 0, None
        while True:
            unit = self.read_unit(timeout)
            if unit is None or unit[0] == "answer":
                return frames, unit and unit[1]
            got = unit[1]
            frames.append(got)
            tries = tries + 1 if got == last else 1
            last = got
            self.send_frame(answer(got, tries) if answer else ANSWER_ACK)

    def no_answer(self, timeout=1.0):
        """True when nothing at all comes within the time."""
        return self.read_answer(timeout) is None

    def exchange(self, body, timeout=3.0):
        """Sends one command frame and returns the terminal's answer (None: none)."""
        self.send_frame(frame(body))
        return self.read_answer(timeout)


class SerialLink(_Link):
    """The PC on the master side of a pseudo-terminal whose slave is the polling port."""

    doubled = False  # the terminal's frames come as built

    def __init__(self, master_fd):
        super().__init__()
        self.fd = master_fd

    def send_raw(self, data):
        view = memoryview(bytes(data))
        while view:
            n = os.write(self.fd, view)
            view = view[n:]

    def send_frame(self, data):
        self.send_raw(data)

    def _recv(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return b""
        try:
            return os.read(self.fd, 4096)
        except OSError:
            return None

    def close(self):
        pass


class TcpLink(_Link):
    """The PC on a TCP connection to the terminal's PC-link port."""

    doubled = True

    def __init__(self, host, port, timeout=3.0, source=None):
        super().__init__()
        self.sock = socket.create_connection((host, port), timeout=timeout,
                                             source_address=(source, 0) if source else None)

    def send_raw(self, data):
        self.sock.sendall(bytes(data))

    def send_frame(self, data):
        """One unit: the head, then the frame or answer."""
        self.send_raw(TCP_HEAD + bytes(data))

    def _recv(self, timeout):
        self.sock.settimeout(timeout)
        try:
            data = self.sock.recv(4096)
        except socket.timeout:
            return b""
        except ConnectionError:
            return None
        return data if data else None

    def closed_by_peer(self, timeout=3.0):
        """True when the terminal closes the connection within the time."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            chunk = self._recv(end - time.monotonic())
            if chunk is None:
                return True
            self.pending += chunk
        return False

    def close(self):
        self.sock.close()


# Programming lines of the terminal holding the PC link: serial port 1 is its
# polling port (device kind POLLING), or the PC comes over Ethernet (S-mode
# "PC CONNECTION TYPE").
SERIAL_POLLING_PORT = "rec 47 0 21 03"
ETHERNET_PC = "rec 15 0 35 08"


def free_port():
    """A TCP port free just now on every address: a terminal's PC-link port.
    Asked of the wildcard address, so that a terminal told to listen on every
    address (pc.bind 0.0.0.0) does not meet the port in use on another
    loopback address by a terminal of another test running beside it."""
    with socket.socket() as s:
        s.bind(("0.0.0.0", 0))
        return s.getsockname()[1]


class Pty:
    """A pseudo-terminal in raw mode standing for a terminal's serial port: the
    terminal opens `path` (the slave side, kept open here so that the line
    stays up between the terminal's opens), the PC holds the master."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)

    def link(self):
        return SerialLink(self.master)

    def close(self):
        for fd in (self.slave, self.master):
            os.close(fd)


def terminal_address(terminal):
    """The address of a terminals.Terminal, where its PC link listens."""
    return "127.0.0.%d" % (10 + terminal.n)


def tcp_link(terminal, port, start=None, source=None):
    """The PC connected to the PC-link port of `terminal` (a terminals.Terminal)
    once the terminal has taken it, from loopback address `source` (default:
    the system's choice); console lines from `start` on (default: from now)
    are searched for that."""
    mark = terminal.mark() if start is None else start
    link = TcpLink(terminal_address(terminal), port, source=source)
    terminal.wait_for(r"PC link: a PC from", start=mark)
    return link


class DataFrame:
    """An upload frame of the terminal: counter (4 packed-BCD digits), file,
    first and last record (16 bits, little-endian each), then the data."""

    def __init__(self, body):
        self.counter = int(bytes(body[0:2]).hex())
        self.file, self.first, self.last = (int.from_bytes(body[i:i + 2], "little") for i in (2, 4, 6))
        self.data = body[8:]

    def records(self, size):
        return [self.data[i:i + size] for i in range(0, len(self.data), size)]


def program_frame(counter, chunk):
    """A frame of the application program: the counter a 16-bit number, high
    byte first, then 700 program bytes from body byte 8."""
    assert len(chunk) == 700
    return bytes([counter >> 8, counter & 0xFF, 364 & 0xFF, 364 >> 8, 0, 0, 0, 0]) + bytes(chunk)


def bitmap_frame(counter, data):
    """A frame of the bitmap store: its first record field counts the data bytes."""
    return data_frame(counter, 99, len(data), 0, data)


def bitmap_items(*items):
    """The bitmap stream: each item its 16-bit length (low byte first), then its bytes."""
    return b"".join(len(i).to_bytes(2, "little") + bytes(i) for i in items)


def bcd4(n):
    """4 packed-BCD digits, high pair first."""
    return bytes([bcd(n // 100), bcd(n % 100)])


def data_frame(counter, file, first, last, records=b""):
    """The body of a download data frame: counter (4 packed-BCD digits), file,
    first and last record (16 bits, little-endian each), then the records."""
    return bcd4(counter) + bytes([file & 0xFF, file >> 8, first & 0xFF, first >> 8, last & 0xFF, last >> 8]) + \
        bytes(records)


def plu_code(n):
    """A PLU code: 18 packed-BCD digits, right-aligned."""
    digits = "%018d" % n
    return bytes(int(digits[i:i + 2], 16) for i in range(0, 18, 2))


def plu_record(code, desc, price):
    """A whole 92-byte PLU record: code, 20-character descriptor, group, status
    group, pieces, recipe, flags (preset 0x04, override 0x08), mix-and-match
    table, P-mix, stock link, modifier quantity, function list, 3 spare bytes,
    then 5 price levels of price (8 packed-BCD digits), points and level number."""
    head = bytes(code) + desc.encode("latin-1").ljust(20)[:20] + bytes([0x01, 0x00, 0x01]) + bytes(4) + \
        bytes([0x04 | 0x08]) + bytes(2 + 2 + 9 + 2 + 2 + 3)
    price_bcd = bytes(int(("%08d" % price)[i:i + 2], 16) for i in range(0, 8, 2))
    levels = b"".join(price_bcd + bytes(2) + bytes([k]) for k in range(1, 6))
    record = head + levels
    assert len(record) == 92
    return record


def time_date_frame(year, month, day, hour, minute, second, counter=0):
    """The body of a date and time frame: packed BCD from body byte 3 on (byte
    5 of the frame): hour, minute, second, month, day, the 4-digit year."""
    return bcd4(counter) + bytes([0, bcd(hour), bcd(minute), bcd(second), bcd(month), bcd(day),
                                  bcd(year // 100), bcd(year % 100)])



def prepoll_command(code, kinds, ident=b"\0\0\0", first=1, last=1):
    """The body of a pre-poll request (0xC0 with reset, 0xC1 read only): the
    code, the 99 report-kind request bytes (`kinds`: kind -> byte; bit 0x01
    asked, bits 1-3 the level index, 0x10 printed in the list), the 3-byte
    installation id, first and last terminal (packed BCD)."""
    request = bytearray(99)
    for kind, value in kinds.items():
        request[kind] = value
    return bytes([code]) + bytes(request) + bytes(ident) + bytes([bcd(first), bcd(last)])


def signed_bcd(field):
    """A signed packed-BCD field: the digits, then the sign in the last nibble (0x0D negative)."""
    digits = bytes(field).hex()
    value = int(digits[:-1] or "0")
    return -value if digits[-1] in "bd" else value
