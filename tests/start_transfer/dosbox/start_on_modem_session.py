"""KELVOR.EXE's S in DOSBox over DOSBox's modem on COM2, on a call that is
already up, as most users run it: DIAL.COM (a stand-in for the
communications program) dials our board, a TCP listener on 127.0.0.1, and
leaves the call up with DTR raised; KELVOR then runs S (B, carriage return,
the stand-in BIMODEM); after KELVOR, DIAL /C checks that the modem still
reports carrier, sends "UP" and a carriage return and waits for the
board's answer "K".

DOSBox's modem hangs up whenever DTR drops, and a call once hung up stays
down (nothing dials again, the board accepts one connection): so the board
receiving exactly B, carriage return, U, P, carriage return on its one
connection, with the carrier still reported after KELVOR, shows that the
call was up all through S, when BIMODEM started, and after."""

import argparse
import os
import sys


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--rig", required=True, help="tools/dosbox")
    p.add_argument("--peer", required=True, help="the folder of tcp_peer.py")
    p.add_argument("--kelvor", required=True)
    p.add_argument("--bimodem", required=True, help="the stand-in for BIMODEM.COM")
    p.add_argument("--dial", required=True, help="DIAL.COM")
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

    # A few passes of the menu, S; during the alarm a key that ends it (the
    # menu ignores x), then ESC.
    script = key_script.compile_script("idle 5\nkey s\nkey x\nkey esc\n")
    board = tcp_peer(a.timeout + 10, trigger=b"UP\r", reply=b"K", pace=0)
    try:
        # No listening port of the modem's own: it only dials.
        dosbox_run.CONF = dosbox_run.with_serial(dosbox_run.CONF, 2, "modem listenport:0")
        result = dosbox_run.run(a.work, a.kelvor, "KELVOR", a.keyfeed, script.code,
                                ["BIMODEM.COM=" + a.bimodem, a.dial], "2 9600", a.timeout,
                                before=["DIAL 127.0.0.1:%d" % board.port], after=["DIAL /C"])
    finally:
        # Whatever DOSBox still had on its way has arrived once the
        # connection has closed.
        board.finish()

    c_dir = os.path.join(a.work, "c")

    def read(name):
        path = os.path.join(c_dir, name)
        return open(path, "rb").read() if os.path.exists(path) else b"<missing>"

    failures = []
    dialled = read("DIAL.TXT")
    if not board.connected or b"CONNECT" not in dialled:
        failures.append("the modem did not connect to the board; DIAL.TXT holds %r" % dialled)
    if result != "exit 0":
        failures.append("KELVOR ended with %r, expected 'exit 0'" % result)
    if board.data() != b"B\rUP\r":
        failures.append("the board received %r, expected b'B\\rUP\\r'" % board.data())
    if read("CARRIER.TXT") != b"DCD 1 K":
        failures.append("after KELVOR CARRIER.TXT holds %r, expected b'DCD 1 K'" % read("CARRIER.TXT"))
    if b"BIMODEM /R /\x10 kelvor.log\r\n" not in read("STANDIN.LOG"):
        failures.append("STANDIN.LOG holds %r" % read("STANDIN.LOG"))
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
