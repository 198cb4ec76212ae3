#!/usr/bin/env python3
"""A scripted HTTP server on 127.0.0.1 for the URL handler tests.

Usage: httptestserver.py SCRIPT LOG LIFETIME

SCRIPT holds one response per line, as hexadecimal bytes ("-" for none,
which closes the connection at once); connection n
(counted from 0) gets line n, and every connection past the last line gets
the last one. A response line may be followed by a blank and one option:
  hold     after sending, keep the connection open without sending more
  head:N   send a status line, then header lines of N bytes in total, then
           the blank line that ends the head
In a response the bytes "{port}" stand for the server's own port.

The server prints its port on the first line of its standard output. LOG
gets one line per event, written before the response is sent:
  connect N
  request N HEX      the bytes received up to the blank line ending the head
The server ends by itself after LIFETIME seconds, so nothing it serves can
keep a test waiting longer.
"""

import socket
import sys
import threading
import time


def main():
    script_path, log_path, lifetime = sys.argv[1], sys.argv[2], float(sys.argv[3])
    deadline = time.monotonic() + lifetime
    entries = []
    with open(script_path, "r", encoding="ascii") as script:
        for line in script:
            fields = line.split()
            if fields:
                response = b"" if fields[0] == "-" else bytes.fromhex(fields[0])
                entries.append((response, fields[1] if len(fields) > 1 else ""))
    if not entries:
        entries.append((b"", ""))

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    port = listener.getsockname()[1]
    log_lock = threading.Lock()

    def log(text):
        with log_lock:
            with open(log_path, "a", encoding="ascii") as out:
                out.write(text + "\n")

    def remaining():
        return max(0.05, deadline - time.monotonic())

    def serve(connection, index):
        response, option = entries[min(index, len(entries) - 1)]
        response = response.replace(b"{port}", str(port).encode("ascii"))
        try:
            connection.settimeout(remaining())
            received = b""
            while b"\r\n\r\n" not in received and len(received) < 65536:
                chunk = connection.recv(4096)
                if not chunk:
                    break
                received += chunk
            log("request %d %s" % (index, received.hex() or "-"))
            connection.sendall(response)
            if option.startswith("head:"):
                size = int(option[5:])
                filler = b"X-Filler: " + b"a" * 1000 + b"\r\n"
                sent = 0
                while sent < size:
                    connection.sendall(filler)
                    sent += len(filler)
                connection.sendall(b"\r\n")
            if option == "hold":
                while time.monotonic() < deadline:
                    connection.settimeout(remaining())
                    if not connection.recv(4096):
                        break
        except OSError:
            pass
        finally:
            connection.close()

    print(port, flush=True)
    index = 0
    while time.monotonic() < deadline:
        listener.settimeout(remaining())
        try:
            connection, _ = listener.accept()
        except OSError:
            break
        log("connect %d" % index)
        threading.Thread(target=serve, args=(connection, index), daemon=True).start()
        index += 1


if __name__ == "__main__":
    main()
