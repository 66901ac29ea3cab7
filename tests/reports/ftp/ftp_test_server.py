"""An FTP server for the upload tests: serves one folder on 127.0.0.1 to one
user with write access. With --drop-after N it ends, dropping its control and
data connections, once a stored file has brought more than N bytes: a server
that goes away in the middle of a file.

It listens on the first free port from PORT upwards (below 10000, wrapping to
2100) and writes that port on a line of its standard output once it listens:
tests running side by side never meet on one port.

usage: ftp_test_server.py PORT FOLDER USER PASSWORD [--drop-after N]
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    port, folder, user, password = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    drop_after = -1
    if len(sys.argv) >= 7 and sys.argv[5] == "--drop-after":
        drop_after = int(sys.argv[6])

    class DroppingDTP(DTPHandler):
        def enable_receiving(self, type, cmd):
            super().enable_receiving(type, cmd)
            if drop_after < 0:
                return
            written = [0]
            write = self.file_obj.write

            def counting_write(chunk):
                written[0] += len(chunk)
                if written[0] > drop_after:
                    # Gone before the file is confirmed: every connection drops.
                    os._exit(0)
                return write(chunk)

            self.file_obj.write = counting_write

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, folder, perm="elradfmw")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.dtp_handler = DroppingDTP
    handler.passive_ports = None
    logging_off()
    server = listen(port, handler)
    if server is None:
        sys.exit("no free port on 127.0.0.1")
    print(server.address[1], flush=True)
    server.serve_forever()


def listen(first, handler):
    port = first
    for _ in range(7900):
        try:
            return FTPServer(("127.0.0.1", port), handler)
        except OSError:
            port = 2100 if port >= 9999 else port + 1
    return None


def logging_off():
    import logging
    logging.basicConfig(level=logging.CRITICAL)


if __name__ == "__main__":
    main()
