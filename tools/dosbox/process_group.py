"""Stopping a helper started in a process group of its own (start_new_session)."""

import os
import signal
import subprocess


def stop_group(proc, patience=5):
    """SIGTERM to the whole group; SIGKILL when it has not ended within
    `patience` seconds. Returns once the process is reaped."""
    try:
        os.killpg(proc.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        proc.wait(timeout=patience)
    except subprocess.TimeoutExpired:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()
