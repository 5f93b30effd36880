"""BOTHRX.COM in DOSBox with COM1 and COM3, both on IRQ 4, each on a null
modem to a TCP peer of ours. Once the program has sent "R" on a port, that
port's peer sends 3000 bytes at once; both streams arrive together, so the
interrupts find both UARTs with data. Run once with COM1 opened first and
once with COM3 first: each port must get all its bytes, in order, and
closing them in the order opened must leave the 8259's mask as found."""

import argparse
import os
import sys

WANTED = 3000


def run_order(a, dosbox_run, key_script, tcp_peer, pattern, order):
    peers = {port: tcp_peer(a.timeout + 10, trigger=b"R", reply=pattern(port, WANTED), pace=0)
             for port in (1, 3)}
    try:
        conf = dosbox_run.CONF
        for port in (1, 3):
            conf = dosbox_run.with_serial(conf, port, dosbox_run.nullmodem(peers[port].port))
        saved, dosbox_run.CONF = dosbox_run.CONF, conf
        try:
            result = dosbox_run.run(os.path.join(a.work, "order" + order), a.com, "BOTHRX",
                                    a.keyfeed, key_script.compile_script("").code, [], order,
                                    a.timeout)
        finally:
            dosbox_run.CONF = saved
    finally:
        for peer in peers.values():
            peer.finish()

    failures = []
    label = "COM%s opened first" % order[0]
    if result != "exit 0":
        failures.append("%s: BOTHRX ended with %r" % (label, result))
    for port, peer in peers.items():
        if peer.data() != b"R":
            failures.append("%s: COM%d's peer got %r, expected b'R'" % (label, port, peer.data()))
    path = os.path.join(a.work, "order" + order, "c", "RESULT.TXT")
    text = open(path, "rb").read() if os.path.exists(path) else b""
    expected = b"COM1 %d OK\r\nCOM3 %d OK\r\nIMR OK\r\n" % (WANTED, WANTED)
    print("%s: RESULT.TXT %r" % (label, text))
    if text != expected:
        failures.append("%s: RESULT.TXT holds %r, expected %r" % (label, text, expected))
    return failures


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
    from tcp_peer import pattern, tcp_peer
    missing = dosbox_run.dosbox_missing_status()
    if missing is not None:
        return missing

    failures = []
    for order in ("13", "31"):
        failures += run_order(a, dosbox_run, key_script, tcp_peer, pattern, order)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
