#!/usr/bin/env python3
"""How often the host kelvor wakes while it only waits for a key.

Runs the host kelvor in a pseudo-terminal of 80 x 25 (TERM=xterm-256color,
C.UTF-8) in a folder of its own with a small file list, and counts its
voluntary context switches (/proc/PID/status) and the processor time it
takes over SECONDS seconds, at the main menu (its clock changing every
second) and in Get-Pick's list view. Each voluntary switch is one sleep
and so one wake-up.

usage: idle_wakeups.py KELVOR WORK_DIR [SECONDS, default 10]
prints: "main_menu SWITCHES SECONDS CPU_SECONDS" and "list_view ...", or
"failed: WHY"
"""
import fcntl
import os
import pty
import select
import shutil
import struct
import sys
import termios
import time

LISTING = b"BIMOD123.ZIP  148224  06-12-89  Bidirectional transfer program\r\n" * 40


class Child:
    def __init__(self, kelvor, folder):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
            env.pop("TMUX", None)
            os.execve(kelvor, [kelvor, "2", "9600"], env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.output = b""

    def pump(self, seconds):
        end = time.time() + seconds
        while True:
            left = end - time.time()
            if left <= 0:
                return
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    self.output += os.read(self.fd, 65536)
                except OSError:
                    return

    def wait_for(self, text, seconds=20):
        end = time.time() + seconds
        start = len(self.output)
        while text not in self.output[start:] and time.time() < end:
            self.pump(0.1)
        if text not in self.output[start:]:
            raise RuntimeError("kelvor never showed %r" % text)

    def counters(self):
        with open("/proc/%d/status" % self.pid) as f:
            switches = next(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches"))
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        return switches, cpu

    def measure(self, seconds):
        self.pump(1.0)  # settled
        switches, cpu = self.counters()
        # The output is read as it comes (a clock a second), as a terminal does.
        self.pump(seconds)
        after, cpu_after = self.counters()
        return after - switches, cpu_after - cpu

    def end(self):
        try:
            os.kill(self.pid, 15)
        except OSError:
            pass
        self.pump(0.5)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    kelvor, work = os.path.abspath(sys.argv[1]), sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(work, "FILES.TXT"), "wb") as f:
        f.write(LISTING)
    child = Child(kelvor, work)
    try:
        child.wait_for(b"Kelvor v 1.3")
        switches, cpu = child.measure(seconds)
        print("main_menu %d %g %.2f" % (switches, seconds, cpu))
        os.write(child.fd, b"g")
        child.wait_for(b"Enter filename to load")
        os.write(child.fd, b"FILES.TXT\r")
        child.wait_for(b"Bidirectional transfer program")
        switches, cpu = child.measure(seconds)
        print("list_view %d %g %.2f" % (switches, seconds, cpu))
    except (RuntimeError, OSError) as e:
        print("failed: %s" % e)
        return 1
    finally:
        child.end()
    return 0


if __name__ == "__main__":
    sys.exit(main())
