"""KELVOR.EXE's S in DOSBox after a communications program set COM2 to its
own line (38400 bit/s, divisor 3; 7 data bits, even parity, LCR 1Ah; DTR,
RTS and OUT2 up): the board gets B and a carriage return, and BIMODEM, run
by S once the port is given back, finds the line exactly as the program
left it.

The listener is started first (DOSBox connects once, at start-up, without
retrying); everything is bounded in time and stays on 127.0.0.1."""

import argparse
import os
import sys


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--rig", required=True, help="tools/dosbox")
    p.add_argument("--peer", required=True, help="the folder of tcp_peer.py")
    p.add_argument("--kelvor", required=True)
    p.add_argument("--lineset", required=True, help="LINESET.COM, also run as BIMODEM")
    p.add_argument("--keyfeed", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--timeout", type=int, default=60)
    a = p.parse_args()

    sys.path.insert(0, a.rig)
    sys.path.insert(0, a.peer)
    import dosbox_run
    import key_script
    from tcp_peer import tcp_peer
    missing = dosbox_run.dosbox_missing_status()
    if missing is not None:
        return missing

    script = key_script.compile_script("idle 5\nkey s\nkey x\nkey esc\n")
    lis = tcp_peer(a.timeout + 10)
    try:
        dosbox_run.CONF = dosbox_run.with_serial(dosbox_run.CONF, 2, dosbox_run.nullmodem(lis.port))
        result = dosbox_run.run(a.work, a.kelvor, "KELVOR", a.keyfeed, script.code,
                                ["BIMODEM.COM=" + a.lineset, a.lineset], "2 9600", a.timeout,
                                before=["LINESET /S"])
    finally:
        lis.finish()

    failures = []
    if result != "exit 0":
        failures.append("KELVOR ended with %r, expected 'exit 0'" % result)
    if lis.data() != b"B\r":
        failures.append("the line carried %r, expected b'B\\r'" % lis.data())
    path = os.path.join(a.work, "c", "LINE.TXT")
    line = open(path, "rb").read() if os.path.exists(path) else b"<missing>"
    print("BIMODEM found: %r" % line)
    if line != b"DIV 0003 LCR 1A MCR 0B IER 00":
        failures.append("BIMODEM found the line as %r, expected b'DIV 0003 LCR 1A MCR 0B IER 00'" % line)

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
