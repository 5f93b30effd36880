"""Instructions per received byte in the serial interrupt service on the
simulated PC, counted by callgrind.

Runs isr_cost (COM2 open, N bytes arriving one per interrupt) under
valgrind --tool=callgrind --toggle-collect=com_service, so that only
instructions executed while com_service is on the stack are counted, and
prints, per received byte:
  all      everything under com_service: the driver's C++ and the
           simulated PC's 8250, 8259, port and interrupt-flag models it
           calls (x86-64 instructions of the host build)
  driver   the driver's own functions (com_service, its look-up of the
           ports on the vector and the source handlers), their calls into
           the platform left out
  ports    register accesses (port_in and port_out calls)
Usage: isr_cost.py <isr_cost executable> <work dir> [bytes]
"""

import os
import re
import shutil
import subprocess
import sys

DRIVER = ("com_service", "ports_on_vector(com_port*, int*, com_port**)",
          "serve(com_port*, unsigned char)", "received(com_port*)", "thr_empty(com_port*)",
          "line_status(com_port*)")
PORTS = ("port_in(unsigned short)", "port_out(unsigned short, unsigned char)")
COST = re.compile(r"^\s*([0-9,]+) \([^)]*\)\s+([*>< ])\s+\S*?:(.*?)(?: \(([0-9,]+)x\))? \[")


def number(text):
    return int(text.replace(",", ""))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    program, work = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    if not shutil.which("valgrind") or not shutil.which("callgrind_annotate"):
        print("isr_cost: valgrind is not installed")
        return 1
    os.makedirs(work, exist_ok=True)
    out = os.path.join(work, "isr_cost.callgrind")
    run = subprocess.run(["timeout", "-k", "5", "300", "valgrind", "--tool=callgrind",
                          "--toggle-collect=com_service", "--callgrind-out-file=" + out,
                          program, str(count)], capture_output=True, text=True)
    if run.returncode != 0:
        print("isr_cost: %s" % (run.stdout + run.stderr).strip().splitlines()[-1:])
        return 1
    received = int(re.search(r"received (\d+)", run.stdout).group(1))
    tree = subprocess.run(["callgrind_annotate", "--tree=calling", "--threshold=100", out],
                          check=True, capture_output=True, text=True).stdout
    total = number(re.search(r"^([0-9,]+) .*PROGRAM TOTALS", tree, re.M).group(1))
    own = ports = 0
    caller = None
    for line in tree.splitlines():
        m = COST.match(line)
        if not m:
            continue
        cost, mark, name, calls = m.groups()
        if mark == "*":
            caller = name
            if name in DRIVER:
                own += number(cost)
        elif mark == ">" and caller in DRIVER and name in PORTS:
            ports += number(calls)
    print("all %d driver %d ports %d bytes %d" % (
        round(total / received), round(own / received), round(ports / received), received))
    return 0


if __name__ == "__main__":
    sys.exit(main())
