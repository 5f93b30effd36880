"""SHAREIRQ.COM in DOSBox with COM1 on a null modem to a TCP peer of ours
and COM3 on DOSBox's dummy port, both on IRQ 4: COM1's interrupts reach
COM3's entry, which serves them; an interrupt with nothing pending goes
through COM3's real-mode pass-on to COM1's entry. The peer answers the
program's "R" with HELLO and must get HELLO back."""

import argparse
import os
import sys


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--rig", required=True)
    p.add_argument("--com", required=True)
    p.add_argument("--keyfeed", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--timeout", type=int, default=60)
    a = p.parse_args()
    sys.path.insert(0, a.rig)
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import dosbox_run
    import key_script
    from tcp_peer import tcp_peer
    missing = dosbox_run.dosbox_missing_status()
    if missing is not None:
        return missing

    peer = tcp_peer(a.timeout + 10, trigger=b"R", reply=b"HELLO")
    try:
        dosbox_run.CONF = dosbox_run.with_serial(
            dosbox_run.with_serial(dosbox_run.CONF, 1, dosbox_run.nullmodem(peer.port)), 3, "dummy")
        result = dosbox_run.run(a.work, a.com, "SHAREIRQ", a.keyfeed,
                                key_script.compile_script("").code, [], "", a.timeout)
    finally:
        peer.finish()

    failures = []
    if result != "exit 0":
        failures.append("SHAREIRQ ended with %r" % result)
    if peer.data() != b"RHELLO":
        failures.append("the peer got %r, expected b'RHELLO'" % peer.data())
    path = os.path.join(a.work, "c", "RESULT.TXT")
    text = open(path, "rb").read() if os.path.exists(path) else b""
    if text != b"V HELLO P\r\n":
        failures.append("RESULT.TXT holds %r" % text)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
