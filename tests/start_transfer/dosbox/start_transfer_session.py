"""KELVOR.EXE's S in DOSBox with COM2 on a null modem to a TCP listener of
ours: the listener must get exactly "B" and a carriage return, about
100 ms apart, and the stand-in BIMODEM the transfer command line.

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
    p.add_argument("--bimodem", required=True, help="the stand-in for BIMODEM.COM")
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

    # A few passes of the menu, S; then, during the alarm, a key that ends
    # it (the menu ignores x) and ESC.
    script = key_script.compile_script("idle 5\nkey s\nkey x\nkey esc\n")
    lis = tcp_peer(a.timeout + 10)
    try:
        dosbox_run.CONF = dosbox_run.with_serial(dosbox_run.CONF, 2, dosbox_run.nullmodem(lis.port))
        result = dosbox_run.run(a.work, a.kelvor, "KELVOR", a.keyfeed, script.code,
                                ["BIMODEM.COM=" + a.bimodem], "2 9600", a.timeout)
    finally:
        # What DOSBox still had in its send delay has arrived once the
        # connection has closed.
        lis.finish()

    failures = []
    if result != "exit 0":
        failures.append("KELVOR ended with %r, expected 'exit 0'" % result)
    if not lis.connected:
        failures.append("DOSBox never connected to the listener")
    got = lis.data()
    if got != b"B\r":
        failures.append("the line carried %r, expected b'B\\r'" % got)
    else:
        gap = lis.received[1][1] - lis.received[0][1]
        print("B to carriage return: %.0f ms" % (gap * 1000))
        # 100 ms of the program's ticks, blurred by DOSBox's send delay.
        if not 0.04 <= gap <= 0.25:
            failures.append("B and carriage return came %.0f ms apart" % (gap * 1000))
    log_path = os.path.join(a.work, "c", "STANDIN.LOG")
    log = open(log_path, "rb").read() if os.path.exists(log_path) else b""
    if b"BIMODEM /R /\x10 kelvor.log\r\n" not in log:
        failures.append("STANDIN.LOG holds %r" % log)

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
