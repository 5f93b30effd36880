#!/bin/sh
# Prints what the programs cost, from a build dir made with the DOS programs
# (cmake -S . -B <dir> && cmake --build <dir>):
#   the sizes of KELVOR.COM and ORBLAX.COM, the memory KELVOR keeps while
#   a child runs (swapped out and not), ORBLAX's resident size, the list
#   view's first-page and paging figures on a 200 MB listing, the
#   conventional memory left for a child of KELVOR (with and without the
#   rig's key feeder resident, for each swap target) and for a program
#   loaded after ORBLAX, KELVOR's deepest stack use and the list view's
#   time to find a name and to reach the end of a 6,250-line listing (in
#   DOSBox, when it is installed), and the instructions per received byte of the serial
#   interrupt service (on the simulated PC under callgrind, when valgrind
#   is installed, and counted along the real-mode receive path), and the
#   host kelvor's wake-ups while it waits for a key at the main menu and in
#   a list view (IDLE_SECONDS, default 10, at each).
# Usage: tools/figures/figures.sh <build dir> [listing megabytes, default 200]
set -e
# The DOSBox runs work in folders under the build dir: an absolute path.
dir=$(cd "${1:?usage: figures.sh <build dir> [megabytes]}" && pwd)
cd "$(dirname "$0")/../.."
mb=${2:-200}
for com in KELVOR ORBLAX; do
  if [ -f "$dir/dos/$com.COM" ]; then
    printf '%s.COM: %d bytes\n' "$com" "$(wc -c < "$dir/dos/$com.COM")"
  else
    echo "$com.COM: not built in $dir"
  fi
done
sym() { "${NM:-nm}" "$1" | awk -v s="$2" '$3 == s { print $1 }'; }
elf=$dir/dos_obj/kelvor/kelvor.elf
if [ -f "$elf" ]; then
  heap=$((0x$(sym "$elf" __heap_start)))
  stack=$((0x$(sym "$elf" __stack_start)))
  top=$((0x$(sym "$elf" __stack_end)))
  stub=$((0x$(sym "$elf" __swap_image_start)))
  printf 'KELVOR keeps %d bytes while a child runs swapped out: prefix, start-up code and swap stub\n' "$stub"
  printf 'KELVOR keeps %d bytes while a child runs unswapped: prefix, code and static data %d, heap %d, stack %d\n' \
    $(((top + 15) / 16 * 16)) "$heap" $((stack - heap)) $((top - stack))
fi
if [ -f "$dir/dos_obj/orblax/orblax.elf" ]; then
  tagger/report_resident_size.sh "$dir/dos_obj/orblax/orblax.elf"
fi
if [ -x "$dir/bench/pick_bench" ]; then
  echo "list view on the simulated PC:"
  "$dir/bench/pick_bench" "$mb"
fi

if [ -f "$dir/dos/MEMFREE.COM" ] && [ -f "$dir/dos/KELVOR.COM" ] && command -v dosbox >/dev/null; then
  python3 tools/figures/memfree_dosbox.py "$dir" "$dir/figures/memfree" 60 | awk '
    function kb(b) { return sprintf("%.1f KB", b / 1024) }
    $2 == "failed:" { print "memory for a child, " $1 " run " $0; next }
    { child[$1] = $4 }
    END {
      if (!("kelvor" in child)) exit
      print "conventional memory for a child (DOSBox 0.74, MEMFREE.COM: largest free block plus its own block):"
      printf "  under KELVOR (E, through COMSPEC; swapped to XMS, DOSBox'"'"'s default), keys typed ahead, no feeder resident: %d bytes (%s)\n",
        child["bare"], kb(child["bare"])
      printf "  at the DOS prompt: %d bytes (%s); with the rig'"'"'s key feeder resident: %d bytes (%s)\n",
        child["prompt"], kb(child["prompt"]), child["feeder"], kb(child["feeder"])
      printf "  KELVOR and the command interpreter it starts take %d bytes (no feeder, swapped to XMS)\n",
        child["prompt"] - child["bare"]
      split("kelvor kelvor_ems kelvor_disk kelvor_unswapped", runs, " ")
      what["kelvor"] = "KELVOR swapped to XMS (DOSBox default)"
      what["kelvor_ems"] = "KELVOR swapped to EMS (xms=false)"
      what["kelvor_disk"] = "KELVOR swapped to a file (xms=false ems=false)"
      what["kelvor_unswapped"] = "KELVOR unswapped (xms=false ems=false, TEMP on a full disk)"
      for (i = 1; i <= 4; ++i) {
        r = runs[i]
        if (!(r in child)) continue
        printf "  with the rig'"'"'s key feeder resident, under %s, E through COMSPEC: %d bytes (%s); KELVOR and the command interpreter take %d bytes\n",
          what[r], child[r], kb(child[r]), child["feeder"] - child[r]
      }
      if ("orblax" in child)
        printf "  after ORBLAX is loaded at the DOS prompt: %d bytes (%s); ORBLAX costs a later program %d bytes\n",
          child["orblax"], kb(child["orblax"]), child["prompt"] - child["orblax"]
    }'
fi
if [ -f "$dir/dos/STACKUSE.COM" ] && [ -f "$dir/dos/KELVOR.COM" ] && command -v dosbox >/dev/null; then
  python3 tools/figures/stack_dosbox.py "$dir" "$dir/figures/stack" 60 | awk '
    $1 == "failed:" { print "KELVOR stack use " $0; next }
    $1 == "deepest" { printf "KELVOR stack, deepest use in DOSBox over every command: %d of %d bytes\n", $2, $4 }'
fi
if [ -f "$dir/dos/KEYFEED.COM" ] && [ -f "$dir/dos/KELVOR.COM" ] && command -v dosbox >/dev/null; then
  python3 tools/figures/list_view_dosbox.py "$dir" "$dir/figures/list_view" 3 | awk '
    $1 == "failed:" { print "list view in DOSBox " $0; next }
    $1 == "find" { printf "list view, DOSBox 0.74 at its default speed, %d-line listing of %d bytes: find a name on line %d: %s s\n", $3, $4, $5, $2 }
    $1 == "end" { printf "list view, DOSBox 0.74 at its default speed, %d-line listing of %d bytes: End: %s s\n", $3, $4, $2 }'
fi
if [ -x "$dir/host/kelvor" ]; then
  python3 tools/figures/idle_wakeups.py "$dir/host/kelvor" "$dir/figures/idle" "${IDLE_SECONDS:-10}" | awk '
    $1 == "failed:" { print "host kelvor idle " $0; next }
    { where = $1 == "main_menu" ? "at the main menu" : "in a list view"
      printf "host kelvor idle %s: %d wake-ups (voluntary context switches) in %g s, %.2f a second; %.2f s of CPU\n",
        where, $2, $3, $2 / $3, $4 }'
fi
echo "serial interrupt service per received byte (COM2, one byte an interrupt):"
if [ -x "$dir/tools/figures/isr_cost" ] && command -v valgrind >/dev/null; then
  python3 tools/figures/isr_cost.py "$dir/tools/figures/isr_cost" "$dir/figures/isr" 10000 | awk '
    $1 == "all" {
      printf "  simulated PC, callgrind, %d bytes: %d x86-64 instructions under com_service (the driver and the 8250/8259/port models it calls), %d of them the driver'"'"'s own; %d register accesses\n", $8, $2, $4, $6
      next }
    { print }'
fi
if [ -f "$dir/dos_obj/kelvor/kelvor.elf" ]; then
  printf '  real mode (KELVOR.COM), COM2 entry to IRET on the receive path: %s instructions\n' \
    "$(python3 tools/figures/isr_path.py "$dir/dos_obj/kelvor/kelvor.elf" com2_handler \
      "NTT TT NTT NTN  TNTNNN NNTT N" --service com_service)"
fi
