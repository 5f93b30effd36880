#!/bin/sh
# Prints what the programs cost, from a build dir made with the DOS programs
# (cmake -S . -B <dir> && cmake --build <dir>):
#   the sizes of KELVOR.EXE and ORBLAX.EXE, the memory KELVOR keeps while
#   a child runs (swapped out and not), ORBLAX's resident size, the list
#   view's first-page and paging figures on a 200 MB listing, the
#   conventional memory left for a child of KELVOR (with and without the
#   rig's key feeder resident, for each swap target) and for a program
#   loaded after ORBLAX, KELVOR's deepest stack use and the list view's
#   time for a page, End, a find near the end and a miss on listings of
#   430 KB and 1.3 MB beside the reference scan (in DOSBox, when it is
#   installed), and the instructions per received byte of the serial
#   interrupt service (on the simulated PC under callgrind, when valgrind
#   is installed, and counted along the real-mode receive path), and the
#   host kelvor's wake-ups while it waits for a key at the main menu and in
#   a list view (IDLE_SECONDS, default 10, at each).
# A figure that cannot be measured (a program not built, DOSBox or valgrind
# missing) is named on a "skipped:" line with the reason.
# What the host measures is also written, one figure a line, to
# <build dir>/figures/build.txt, and what DOSBox measures to
# <build dir>/figures/dosbox.txt (tools/release/check_figures.py compares
# the README's and the manual's figures with them).
# Usage: tools/figures/figures.sh <build dir> [listing megabytes, default 200]
set -e
# The DOSBox runs work in folders under the build dir: an absolute path.
dir=$(cd "${1:?usage: figures.sh <build dir> [megabytes]}" && pwd)
cd "$(dirname "$0")/../.."
mb=${2:-200}
# Every figure is printed, or named as skipped with the reason.
skipped() { printf 'skipped: %s (%s)\n' "$1" "$2"; }
have_dosbox() { command -v dosbox >/dev/null; }

# What the host measures from the build: the programs' files and the
# symbols of their linked images (measure_build.py, which the release's
# figures check runs too). Also kept, one figure a line, in figures/build.txt.
mkdir -p "$dir/figures"
if [ -f "$dir/figures/programs.txt" ]; then
  python3 tools/figures/measure_build.py "$dir" --out "$dir/figures/build.txt" | awk '
    $1 == "skipped" { $1 = ""; print "skipped:" $0; next }
    { v[$1] = $2 }
    END {
      if ("kelvor.size" in v) printf "%s: %d bytes\n", v["kelvor.file"], v["kelvor.size"]
      if ("orblax.size" in v) printf "%s: %d bytes\n", v["orblax.file"], v["orblax.size"]
      split("kelvor orblax", p, " ")
      for (i = 1; i <= 2; ++i) if ((p[i] ".code_segment") in v)
        printf "%s code segment: %d bytes with the prefix, %d bytes left; data segment: %d bytes, %d bytes left\n",
          toupper(p[i]), v[p[i] ".code_segment"], v[p[i] ".code_left"], v[p[i] ".data_segment"], v[p[i] ".data_left"]
      if ("kelvor.kept_swapped" in v) {
        printf "KELVOR keeps %d bytes while a child runs swapped out: prefix, start-up code and swap stub\n", v["kelvor.kept_swapped"]
        printf "KELVOR keeps %d bytes while a child runs unswapped: prefix and code %d, static data %d, heap %d, stack %d\n",
          v["kelvor.kept_unswapped"], v["kelvor.image"] - v["kelvor.static_data"], v["kelvor.static_data"], v["kelvor.heap"], v["kelvor.stack"]
      }
      if ("orblax.resident" in v)
        printf "ORBLAX resident: %d bytes, %d paragraphs (static data end %s, heap %d, stack %d bytes)\n",
          v["orblax.resident"], v["orblax.resident_paragraphs"], v["orblax.static_end"], v["orblax.heap"], v["orblax.stack"]
      if ("kelvor.isr_real_mode" in v) real = v["kelvor.isr_real_mode"]
      if (real != "") printf "serial interrupt service, real mode (%s), COM2 entry to IRET on the receive path: %d instructions\n",
        v["kelvor.file"], real
    }'
else
  skipped "the programs' sizes, KELVOR's memory, ORBLAX's resident image" \
    "$dir holds no figures/programs.txt: configured without the DOS programs (KELVOR_DOS=OFF), or not configured again since the build lists them"
fi
if [ -x "$dir/bench/pick_bench" ]; then
  echo "list view on the simulated PC:"
  "$dir/bench/pick_bench" "$mb"
else
  skipped "the list view's figures on the simulated PC" "$dir/bench/pick_bench is not built"
fi

# What only DOSBox measures: the memory a child gets and KELVOR's deepest
# stack use (measure_dosbox.py, which the test figures.dosbox runs too),
# kept in figures/dosbox.txt with the programs they were measured on.
if have_dosbox && [ -f "$dir/figures/programs.txt" ]; then
  python3 tools/figures/measure_dosbox.py "$dir" "$dir/figures/dosbox.txt" 60 | awk '
    function kb(b) { return sprintf("%.1f KB", b / 1024) }
    $1 == "skipped" { $1 = ""; print "skipped:" $0; next }
    $1 == "measured_on" { next }
    $1 ~ /^memory\./ { child[substr($1, 8)] = $2; next }
    $1 == "kelvor.stack_deepest" { deepest = $2; next }
    $1 == "kelvor.stack_painted" { painted = $2; next }
    END {
      if (deepest != "") printf "KELVOR stack, deepest use in DOSBox over every command: %d of %d bytes\n", deepest, painted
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
    }' || true
elif ! have_dosbox; then
  skipped "the memory for a child, KELVOR's stack use, the list view in DOSBox" "DOSBox is not installed"
else
  skipped "the memory for a child, KELVOR's stack use" "$dir holds no figures/programs.txt: not configured with the DOS programs"
fi
if [ -f "$dir/dos/KEYFEED.COM" ] && [ -f "$dir/dos/KELVOR.EXE" ] && [ -f "$dir/dos/REFSCAN.COM" ] && have_dosbox; then
  python3 tools/figures/list_view_dosbox.py "$dir" "$dir/figures/list_view" | awk '
    $1 == "failed:" { print "list view in DOSBox " $0; next }
    $1 == "listing" { lines = $2; bytes = $3; next }
    $1 == "reference" { ref = $2; next }
    { printf "list view, DOSBox 0.74 at its default speed, %d-line listing of %d bytes: %s %s ms (%.2f x the reference scan of %s ms)\n", lines, bytes, $1, $2, $2 / ref, ref }'
elif have_dosbox; then
  skipped "the list view in DOSBox" "KELVOR.EXE, KEYFEED.COM or REFSCAN.COM is not built in $dir/dos"
fi
if [ -x "$dir/host/kelvor" ]; then
  python3 tools/figures/idle_wakeups.py "$dir/host/kelvor" "$dir/figures/idle" "${IDLE_SECONDS:-10}" | awk '
    $1 == "failed:" { print "host kelvor idle " $0; next }
    { where = $1 == "main_menu" ? "at the main menu" : "in a list view"
      printf "host kelvor idle %s: %d wake-ups (voluntary context switches) in %g s, %.2f a second; %.2f s of CPU\n",
        where, $2, $3, $2 / $3, $4 }'
else
  skipped "the host kelvor's idle wake-ups" "$dir/host/kelvor is not built"
fi
if [ -x "$dir/tools/figures/isr_cost" ] && command -v valgrind >/dev/null; then
  echo "serial interrupt service per received byte (COM2, one byte an interrupt):"
  python3 tools/figures/isr_cost.py "$dir/tools/figures/isr_cost" "$dir/figures/isr" 10000 | awk '
    $1 == "all" {
      printf "  simulated PC, callgrind, %d bytes: %d x86-64 instructions under com_service (the driver and the 8250/8259/port models it calls), %d of them the driver'"'"'s own; %d register accesses\n", $8, $2, $4, $6
      next }
    { print }'
elif [ ! -x "$dir/tools/figures/isr_cost" ]; then
  skipped "the serial interrupt service's cost on the simulated PC" "$dir/tools/figures/isr_cost is not built"
else
  skipped "the serial interrupt service's cost on the simulated PC" "valgrind is not installed"
fi
