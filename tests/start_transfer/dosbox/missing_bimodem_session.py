"""KELVOR.EXE's S in DOSBox without BIMODEM anywhere the command interpreter
would find it, COM2 on a null modem to a TCP listener of ours: KELVOR names
the program and where it looked, the listener receives nothing (the port is
never opened, so not even DTR changes), and KELVOR ends normally.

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
    p.add_argument("--keyfeed", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--timeout", type=int, default=60)
    a = p.parse_args()

    sys.path.insert(0, a.rig)
    sys.path.insert(0, a.peer)
    import dosbox_run
    import key_script
    from session_compare import row_text, text_page
    from tcp_peer import tcp_peer
    missing = dosbox_run.dosbox_missing_status()
    if missing is not None:
        return missing

    # S; the message is captured while it waits for its key; x ends it,
    # ESC ends KELVOR.
    script = key_script.compile_script("idle 5\nkey s\ncapture message\nkey x\nkey esc\n")
    lis = tcp_peer(a.timeout + 10)
    try:
        dosbox_run.CONF = dosbox_run.with_serial(dosbox_run.CONF, 2, dosbox_run.nullmodem(lis.port))
        result = dosbox_run.run(a.work, a.kelvor, "KELVOR", a.keyfeed, script.code, [], "2 9600", a.timeout)
    finally:
        lis.finish()

    failures = []
    if result != "exit 0":
        failures.append("KELVOR ended with %r, expected 'exit 0'" % result)
    if not lis.connected:
        failures.append("DOSBox never connected to the listener")
    if lis.data() != b"":
        failures.append("the line carried %r, expected nothing" % lis.data())
    capture = os.path.join(a.work, "rig", "CAP00.BIN")
    page = text_page(capture)
    if page is None:
        failures.append("no capture of the message")
    else:
        rows = [row_text(page, r) for r in range(25)]
        for r in range(25):
            print("%2d|%s" % (r + 1, rows[r]))
        if not rows[20].startswith("BIMODEM was not found. Looked for BIMODEM.COM, BIMODEM.EXE and BIMODEM.BAT"):
            failures.append("row 21 shows %r" % rows[20])
        if "Any key to continue" not in rows[24]:
            failures.append("row 25 shows %r" % rows[24])
    if os.path.exists(os.path.join(a.work, "c", "STANDIN.LOG")):
        failures.append("something ran as BIMODEM")

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
