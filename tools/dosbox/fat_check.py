"""fsck.fat -n over a FAT image a DOSBox session used: every such session
ends with it, since DOSBox's own FAT code is what wrote the image and it
can lose clusters or write over a directory without an error."""

import shutil
import subprocess


def fsck_failures(image, what):
    """The failures to report (none when fsck.fat -n finds nothing)."""
    if not shutil.which("fsck.fat"):
        return ["%s: fsck.fat is not installed (Debian dosfstools)" % what]
    done = subprocess.run(["fsck.fat", "-n", image], capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        text = (done.stdout + done.stderr).strip().replace("\n", " | ")
        return ["%s: fsck.fat -n exited %d: %s" % (what, done.returncode, text[:600])]
    return []
