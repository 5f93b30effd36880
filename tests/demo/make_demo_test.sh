#!/bin/sh
# demo/make_demo.sh over a folder a tour has already used: the path file
# starts empty and the stand-ins' log anew, the sample files are put back,
# and files of the user's own are left alone.
# usage: make_demo_test.sh SOURCE_DIR WORK_DIR
set -e
src=$1
run=$2/demo
rm -rf "$2" && mkdir -p "$run/UPLOADS"
fail=0
check() { if eval "$1"; then echo "ok    $2"; else echo "FAIL  $2"; fail=1; fi; }

# What a first tour leaves: two entries, a log of the stand-ins' runs, a
# listing the user edited and a file of their own.
head -c 496 /dev/zero | tr '\0' 'D' > "$run/bimodem.pth"
printf 'BIMODEM /R kelvor.log\r\n' > "$run/STANDIN.LOG"
echo "edited" > "$run/FILES.TXT"
echo "mine" > "$run/MINE.TXT"
"$src/demo/make_demo.sh" "$run"

check '[ -f "$run/bimodem.pth" ] && [ ! -s "$run/bimodem.pth" ]' "bimodem.pth is there and empty"
check '[ ! -e "$run/STANDIN.LOG" ]' "no stand-in log from the run before"
check 'cmp -s "$run/FILES.TXT" "$src/demo/FILES.TXT"' "FILES.TXT is the sample listing again"
check '[ "$(cat "$run/MINE.TXT")" = mine ]' "a file of the user's own is kept"
check '[ "$(wc -c < "$run/BIMODEM.CFG")" -eq 128 ]' "BIMODEM.CFG is made"
for s in bimodem bipath orblax; do
  check '[ -x "$run/$s" ]' "the $s stand-in is there"
done
exit $fail
