"""The far end of a DOSBox null modem for the serial sessions: a TCP
listener on 127.0.0.1 that DOSBox connects to once at start-up. It records
every byte with its arrival time and can answer: when the bytes received
so far end with a trigger, it sends the reply, one byte at a time as a
modem passes them on (pace, seconds apart) or all at once (pace 0).

It also serves as the board at the far end of DOSBox's modem, which
connects when the program dials rather than at start-up."""

import socket
import threading
import time


class tcp_peer:
    def __init__(self, seconds, trigger=b"", reply=b"", pace=0.02):
        self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(1)
        self.server.settimeout(seconds)
        self.port = self.server.getsockname()[1]
        self.received = []  # (byte, monotonic seconds)
        self.connected = False
        self.closed_by_far_end = False
        self.trigger, self.reply, self.pace = trigger, reply, pace
        self.deadline = time.monotonic() + seconds
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def data(self):
        return bytes(b for b, _ in self.received)

    def _serve(self):
        try:
            conn, _ = self.server.accept()
        except OSError:
            return
        self.connected = True
        conn.settimeout(0.1)
        replied = False
        with conn:
            while time.monotonic() < self.deadline:
                try:
                    chunk = conn.recv(256)
                except socket.timeout:
                    continue
                except OSError:
                    break
                if not chunk:
                    self.closed_by_far_end = True
                    break
                now = time.monotonic()
                self.received += [(b, now) for b in chunk]
                if self.trigger and not replied and self.data().endswith(self.trigger):
                    replied = True
                    if not self.pace:
                        conn.sendall(self.reply)
                        continue
                    for b in self.reply:
                        conn.sendall(bytes([b]))
                        time.sleep(self.pace)

    def finish(self, seconds=10):
        """After DOSBox has ended: waits until the connection has closed,
        so that every byte DOSBox still had on its way has arrived, then
        stops. A peer never connected to is stopped at once."""
        if self.connected:
            self.thread.join(timeout=seconds)
        self.stop()

    def stop(self):
        self.deadline = 0
        self.thread.join(timeout=2)
        self.server.close()


def pattern(port, n):
    """The bytes the far end of COM<port> sends in the two-port sessions
    (BOTHRX.COM checks them): byte i is (i * 7 + port * 31) mod 256."""
    return bytes((i * 7 + port * 31) & 0xFF for i in range(n))
