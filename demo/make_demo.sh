#!/bin/sh
# Lays out a folder to run KELVOR in: a sample BBS file listing, a
# BIMODEM.CFG whose upload directory is the UPLOADS folder beside it, an
# empty path file, and the stand-ins for BIMODEM, BIPATH and ORBLAX (the
# host scripts, and the DOS .COM files when the build made them). Run again
# over a folder a tour has used, it starts the tour afresh: the path file
# empty and no stand-in log of earlier runs; the user's other files stay.
#
# usage: demo/make_demo.sh RUN_FOLDER [BUILD_FOLDER]
set -e
demo=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$demo")
run=${1:?usage: make_demo.sh RUN_FOLDER [BUILD_FOLDER]}
build=${2:-}

mkdir -p "$run/UPLOADS"
cp "$demo/FILES.TXT" "$run/FILES.TXT"
cp "$demo"/UPLOADS/* "$run/UPLOADS/"

# BIMODEM.CFG: the download directory at offset 0 and the upload directory
# at offset 41, each ended by a zero byte, in a 128-byte file.
{
    printf 'C:\\DOWNLOAD'
    head -c $((41 - 11)) /dev/zero
    printf 'C:\\UPLOADS'
    head -c $((128 - 41 - 10)) /dev/zero
} > "$run/BIMODEM.CFG"

# BIMODEM.PTH as KELVOR names it on the host (in lower case), empty; and
# the stand-ins' log (STANDIN.LOG) only of what this tour asks of them.
rm -f "$run"/[Bb][Ii][Mm][Oo][Dd][Ee][Mm].[Pp][Tt][Hh] "$run"/[Ss][Tt][Aa][Nn][Dd][Ii][Nn].[Ll][Oo][Gg]
: > "$run/bimodem.pth"

for s in bimodem bipath orblax; do
    cp "$root/tools/standins/host/$s" "$run/$s"
    chmod +x "$run/$s"
done
if [ -n "$build" ]; then
    # The DOS stand-ins are built under names of their own; only this
    # demo folder gets them as BIMODEM.COM and BIPATH.COM.
    for com in BIMODEM BIPATH; do
        [ -f "$build/dos/STANDIN_$com.COM" ] && cp "$build/dos/STANDIN_$com.COM" "$run/$com.COM"
    done
fi
exit 0
