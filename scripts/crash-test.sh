#!/usr/bin/env bash
# Crash safety of the user-visible writes: each write path is killed (SIGKILL) N times on a
# machine root of its own, each time at a chosen file operation of the tool: the library
# libvplx_kill_after.so of the build (tests/support/kill_after.c) counts the calls with which
# the tool changes files and kills it just before the chosen one. One whole run of the write is
# counted first; the N kill points are spread over its operations (one in each of N equal
# parts, drawn from a fixed seed), so that N at least the count reaches every step and the same
# command gives the same kills. After every kill the state must be the old one or the new one
# (the lists name only whole files, the host files are whole, an added printer's data are those
# of a whole add as a set), and after the next run of the same write nothing of the killed run
# is left (pending marks, private copies, unnamed preset files, bundle work folders and bundle
# folders no list ever named, temporary and scratch files, the markers of writers that are gone,
# queued jobs and their spool and output files). Then W writers save at once, R rounds of it,
# and every save that exited 0 must be in the list. Prints one table line per write path.
#
#   scripts/crash-test.sh [--kills N] [--writers W] [--rounds R] [--bin DIR] [--paths LIST]
#                         [--seed S] [--seconds S]
#
# --seconds S ends each path's kills after S seconds (its line then says how many landed, and
# fewer than N count as a failure). --seed S draws other kill points (default 1).
# Defaults: 200 kills, 8 writers, 3 rounds, programs of build/asan/bin (else build/default/bin),
# every path (preset-save preset-rename preset-delete quality-save quality-delete stamp-save
# stamp-delete export import bundle printer-add print). preset-rename saves over the second
# favourite under a new name (from its second run on it has a file of its own, which the save
# replaces).
# Exit 0 when every check held, 1 when one failed, 2 for a wrong command line.
set -uo pipefail
kills=200 writers=8 rounds=3 seconds="" bin="" seed=1
paths="preset-save preset-rename preset-delete quality-save quality-delete stamp-save stamp-delete export import bundle printer-add print"
number() { [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 100000 ] || { echo "crash-test.sh: $1 takes a whole number from 1 to 100000, not \"$2\"" >&2; exit 2; }; }
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) sed -n '2,/^[^#]/{/^#/p}' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    --kills) [ $# -ge 2 ] || { echo "crash-test.sh: --kills needs a number" >&2; exit 2; }; number --kills "$2"; kills=$2; shift 2 ;;
    --writers) [ $# -ge 2 ] || { echo "crash-test.sh: --writers needs a number" >&2; exit 2; }; number --writers "$2"; writers=$2; shift 2 ;;
    --rounds) [ $# -ge 2 ] || { echo "crash-test.sh: --rounds needs a number" >&2; exit 2; }; number --rounds "$2"; rounds=$2; shift 2 ;;
    --seed) [ $# -ge 2 ] || { echo "crash-test.sh: --seed needs a number" >&2; exit 2; }; number --seed "$2"; seed=$2; shift 2 ;;
    --seconds) [ $# -ge 2 ] || { echo "crash-test.sh: --seconds needs a number" >&2; exit 2; }; number --seconds "$2"; seconds=$2; shift 2 ;;
    --bin) [ $# -ge 2 ] || { echo "crash-test.sh: --bin needs a folder" >&2; exit 2; }; bin=$2; shift 2 ;;
    --paths) [ $# -ge 2 ] || { echo "crash-test.sh: --paths needs a list" >&2; exit 2; }; paths=$2; shift 2 ;;
    *) echo "crash-test.sh: unknown argument \"$1\" (crash-test.sh --help says what it takes)" >&2; exit 2 ;;
  esac
done
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "$bin" ]; then
  if [ -x "$here/build/asan/bin/vplxstore" ]; then bin=$here/build/asan/bin; else bin=$here/build/default/bin; fi
fi
for t in vplxstore vplxctl; do
  [ -x "$bin/$t" ] || { echo "crash-test.sh: $bin/$t is missing: build vplxstore and vplxctl first" >&2; exit 1; }
done
bin=$(cd "$bin" && pwd)
shim=$bin/libvplx_kill_after.so
[ -r "$shim" ] || { echo "crash-test.sh: $shim is missing: build the target vplx_kill_after first" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
work=$(mktemp -d "${TMPDIR:-/tmp}/crash-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
P="VPLX Sample"
store() { "$bin/vplxstore" "$@" --printer "$P"; }
failures=0
out=$work
checked=0
note() { echo "  $*" >&2; }

# A fresh machine root for one write path.
new_root() {
  export VPLX_ROOT=$work/root-$1
  rm -rf "$VPLX_ROOT"
  mkdir -p "$VPLX_ROOT"
  "$bin/vplxctl" --root "$VPLX_ROOT" demo >/dev/null 2>&1 || { echo "crash-test.sh: vplxctl demo failed" >&2; exit 1; }
}

# How many file operations one whole run of the command makes (0 when it did not end normally).
count_ops() {
  rm -f "$out/ops.txt"
  ( export LD_PRELOAD=$shim VPLX_OPS_COUNT=$out/ops.txt; "$@" ) >/dev/null 2>&1
  local n
  n=$(cat "$out/ops.txt" 2>/dev/null)
  echo "${n:-0}"
}

# Runs the command with its tool killed just before its file operation `at` (from 1). 0 when the
# kill came, 1 when the tool ended first. The tool is gone when this returns: it killed itself,
# and the shell waited for it.
kill_run() {
  local at=$1; shift
  ( export LD_PRELOAD=$shim VPLX_KILL_AFTER=$at; "$@" ) >/dev/null 2>&1
  [ $? = 137 ] && return 0
  return 1
}

# The kill point of kill i (1 .. n) over a run of `ops` operations: one point in each of n equal
# parts of 1 .. ops, at a place in the part drawn from the seed, the path and i. With n >= ops
# every operation is a kill point.
kill_point() {
  local i=$1 n=$2 ops=$3 salt=$4
  local lo=$(( (i - 1) * ops / n + 1 )) hi=$(( i * ops / n ))
  [ "$hi" -ge "$lo" ] || hi=$lo
  local h=$(( (seed * 2654435761 + salt * 40503 + i * 2246822519) % 4294967296 ))
  h=$(( (h ^ (h >> 15)) * 2246822519 % 4294967296 ))
  echo $(( lo + h % (hi - lo + 1) ))
}

# Leftovers of killed runs anywhere in the root and beside the host files: private copies of
# saves, work folders of bundle exports, the tools' and the machine's temporary and scratch
# files, the markers of writers that are gone; the bundle folders that no list file ever named;
# queued jobs and the spool and output files of jobs.
leftovers() {
  {
    find "$VPLX_ROOT" "$out" \( -name '*.~vs*' -o -name '~export.tmp' -o -name '.*.tmp' -o -name 'vplxstore-*.vsu' \
      -o -name '*.vplx-copy-*' -o -name 'machine.key.new.*' -o -name '*.SPL' \) 2>/dev/null
    local m
    for m in "$VPLX_ROOT"/.locks/writer.*; do
      [ -e "$m" ] && [ ! -e "/proc/${m##*.}" ] && echo "$m (its writer is gone)"
    done
    if [ "$path" = bundle ]; then
      local f
      for f in "$VPLX_ROOT"/C/_vplx/vplx/*/; do
        [ -d "$f" ] || continue
        f=${f%/}
        grep -qxF "${f##*/}" "$out/named.txt" 2>/dev/null || echo "$f (no list file named it)"
      done
    fi
    if [ "$path" = print ]; then
      # Read from the database itself: a client of the spooler would drop the jobs it looks for.
      spooling_jobs | sed 's/^/queued as spooling: job /'
      local id
      for id in $(cat "$out/cut.txt" 2>/dev/null); do
        f=$VPLX_ROOT/C/Windows/System32/spool/PRINTERS/$(printf '%05u' "$id").PRN
        [ -e "$f" ] && echo "$f (the output of a job cut short)"
      done
    fi
  } | head -5
}

# The ids of the jobs queued as spooling, read from machine.db without the spooler.
spooling_jobs() {
  python3 - "$VPLX_ROOT/machine.db" <<'PY' 2>/dev/null
import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
for (i,) in db.execute("SELECT id FROM jobs WHERE status & 8"):
    print(i)
PY
}

# ---- the checks of each path ----

DRIVER="ZANDO NOVRA TQ K736 VPLX"
FP_A="" FP_B=""
# The printer data of a printer, its name replaced by "P": one line a value with its key in
# front, sorted, since the order in which a list gives the values is not part of them.
printer_data() {
  "$bin/vplxctl" data list "$1" 2>/dev/null | sed "s/\"$1\"/\"P\"/g; s/\\\\$1\"/\\\\P\"/" |
    awk '/^\[/ { key = $0; next } { print key $0 }' | LC_ALL=C sort
}

# An entry point of the driver on the printer: the default devmode through the printer
# interface, as the spooler asks for it (it completes a set-up that was cut short).
entry_point() { "$bin/vplxprops" convert --printer "$1" --default --out "$out/entry.devmode" >/dev/null 2>&1; }

# The check of the path's own list; its entry count in $checked.
check_lists() {
  local kind=preset
  case "$1" in quality*) kind=quality ;; esac
  store "$kind" check >"$out/check.txt" 2>&1 || return 1
  checked=$(sed -n 's/.*: \([0-9]*\) entries, all whole$/\1/p' "$out/check.txt")
}
preset_count() { store preset list 2>/dev/null | sed -n 's/^presets of .*: \([0-9]*\) (.*/\1/p'; }
quality_count() { store quality list 2>/dev/null | sed -n 's/^quality sets of .*: \([0-9]*\)$/\1/p'; }
stamp_count() { store stamp list 2>/dev/null | sed -n 's/^watermarks of .*: \([0-9]*\)$/\1/p'; }

# The entries of the path's list in order, one a line: preset and quality set names, watermark
# texts; for import the printer's settings as an export writes them; for printer-add the printer
# data of the printer last added, its name replaced.
fingerprint() {
  case "$1" in
    preset-*) store preset list 2>/dev/null | sed -n 's/^ *[0-9][0-9]*  "\([^"]*\)".*/\1/p' ;;
    quality-*) store quality list 2>/dev/null | sed -n 's/^ *[0-9][0-9]*  "\([^"]*\)".*/\1/p' ;;
    stamp-*) store stamp list 2>/dev/null | sed -n 's/.* text "\([^"]*\)" font .*/\1/p' ;;
    import) store export "$out/now.vsu" >/dev/null 2>&1 && md5sum <"$out/now.vsu" | cut -c1-32 ;;
    *) : ;;
  esac
}
# The list a whole run of the write makes from the list `$2` (run `$3`).
expected_after() {
  case "$1" in
    preset-save|quality-save|stamp-save) { [ -n "$2" ] && printf '%s\n' "$2"; echo "k$3"; } ;;
    preset-rename) printf '%s\n' "$2" | sed "2s/.*/k$3/" ;;
    preset-delete) printf '%s\n' "$2" | sed '2d' ;;
    quality-delete|stamp-delete) printf '%s\n' "$2" | sed '1d' ;;
    import) if [ "$2" = "$FP_A" ]; then echo "$FP_B"; else echo "$FP_A"; fi ;;
  esac
}

# The state after a kill: lists whole; the list the old one or the new one, entry for entry.
check_state() {
  local path=$1 before=$2 old_list=$3 new_list=$4 now
  case "$path" in
    preset-*|quality-*|stamp-*|import)
      # Right after a kill the save's pending mark and the private copy it was writing may
      # remain (the next run removes them, which the leftover check below holds it to); any
      # other fault of the list is a torn state.
      if [ "${path%%-*}" = preset ] || [ "${path%%-*}" = quality ]; then
        if ! check_lists "$path"; then
          local faults
          faults=$(grep -v -e '^a save left its pending file ' -e '^a save left its private copy ' "$out/check.txt")
          [ -z "$faults" ] || { note "after a kill of $path: $(printf '%s' "$faults" | head -3 | tr '\n' ' ')"; return 1; }
        fi
      fi
      now=$(fingerprint "$path")
      if [ "$now" != "$old_list" ] && [ "$now" != "$new_list" ]; then
        note "after a kill of $path: the list is neither old nor new: $(printf '%s' "$now" | tr '\n' '|')"; return 1
      fi
      return 0 ;;
    printer-add)
      # The printer is not there, or the next entry point finds its set-up unfinished and
      # completes it: its printer data are then those of a whole add.
      local name=crash-$before
      "$bin/vplxctl" printer list 2>/dev/null | grep -q "^crash-$before " || return 0
      entry_point "$name"
      if ! diff -q <(printer_data "$name") "$out/reference-data.txt" >/dev/null; then
        note "after a kill of printer-add and the next entry point: $(diff <(printer_data "$name") "$out/reference-data.txt" | head -4 | tr '\n' ' ')"; return 1
      fi
      store preset check >"$out/check.txt" 2>&1 || { note "after a kill of printer-add: $(head -2 "$out/check.txt" | tr '\n' ' ')"; return 1; }
      return 0 ;;
    export)
      # The host file is missing (never written) or whole: byte for byte the reference.
      if [ -e "$out/export.vsu" ] && ! cmp -s "$out/export.vsu" "$out/reference.vsu"; then
        note "after a kill of export: the host file is neither old nor new ($(stat -c %s "$out/export.vsu") bytes)"; return 1
      fi
      return 0 ;;
    print)
      # A job the kill cut short may be queued until the spooler is next used; the leftover
      # check after the next run holds the spooler to dropping it with its files. A job whose
      # end was committed printed whole: its output is the printer's.
      spooling_jobs >"$out/cut.txt"
      "$bin/vplxctl" printer list 2>/dev/null | grep -q "^$P " || { note "after a kill of print: the printer is gone"; return 1; }
      return 0 ;;
    bundle)
      # The saved file and the list file are whole; a bundle the list names exists whole.
      local saved=$VPLX_ROOT/C/Users/saved.vsu list=$VPLX_ROOT/C/Users/saved.lst
      if [ -e "$saved" ] && ! store import "$saved" >"$out/import.txt" 2>&1; then
        note "after a kill of bundle: the saved file does not import: $(tail -1 "$out/import.txt")"; return 1
      fi
      if [ -e "$list" ]; then
        local named
        named=$(sed -n 's/^DefaultVsu=//p' "$list" | tr -d '\r' | sed 's|^C:|C|; s|\\|/|g')
        [ -n "$named" ] && [ -e "$VPLX_ROOT/$named" ] || { note "after a kill of bundle: the list file names a missing bundle \"$named\""; return 1; }
        # Every member the list names is there (the list takes its place only once they are).
        local member
        while read -r member; do
          [ -e "$VPLX_ROOT/$member" ] || { note "after a kill of bundle: the list names a missing member \"$member\""; return 1; }
        done < <(sed -n 's/^OtherFiles[0-9]*=//p' "$list" | tr -d '\r' | sed 's|^C:|C|; s|\\|/|g')
        note_named
      fi
      return 0 ;;
  esac
}

# The bundle folder the list file names, added to the folders a list ever named.
note_named() {
  local list=$VPLX_ROOT/C/Users/saved.lst named
  [ -e "$list" ] || return 0
  named=$(sed -n 's/^DefaultVsu=//p' "$list" | tr -d '\r' | sed 's|\\[^\\]*$||; s|.*\\||')
  [ -n "$named" ] && echo "$named" >>"$out/named.txt"
}

# The write itself, and what keeps the list from filling up.
run_write() {
  case "$1" in
    preset-save) store preset save --name "k$2" ;;
    preset-rename) store preset save --index 1 --name "k$2" ;;
    preset-delete) store preset delete --index 1 ;;
    quality-save) store quality save --name "k$2" ;;
    quality-delete) store quality delete --index 0 ;;
    stamp-save) store stamp save --text "k$2" ;;
    stamp-delete) store stamp delete --index 0 ;;
    import) store import "$out/$import_from" ;;
    printer-add) "$bin/vplxctl" printer add "crash-$2" --driver "$DRIVER" --port VPLX_1: ;;
    export) store export "$out/export.vsu" ;;
    bundle) store bundle 'C:\Users\saved.vsu' ;;
    print) "$bin/vplxprint" --printer "$P" --pages 2 --name "k$2" ;;
  esac
}
refill() {
  local n i
  case "$1" in
    preset-save) n=$(preset_count); [ "${n:-0}" -lt 15 ] || for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14; do store preset delete --index 1 >/dev/null 2>&1; done ;;
    preset-delete) n=$(preset_count); [ "${n:-0}" -gt 2 ] || for i in 1 2 3 4 5 6 7 8 9 10; do store preset save --name "f$i" >/dev/null 2>&1; done ;;
    quality-save) n=$(quality_count); [ "${n:-0}" -lt 200 ] || for _ in $(seq 1 150); do store quality delete --index 0 >/dev/null 2>&1; done ;;
    quality-delete) n=$(quality_count); [ "${n:-0}" -gt 1 ] || for i in $(seq 1 20); do store quality save --name "f$i" >/dev/null 2>&1; done ;;
    stamp-save) n=$(stamp_count); [ "${n:-0}" -lt 31 ] || for _ in $(seq 1 28); do store stamp delete --index 0 >/dev/null 2>&1; done ;;
    stamp-delete) n=$(stamp_count); [ "${n:-0}" -gt 1 ] || for i in $(seq 1 20); do store stamp save --text "f$i" >/dev/null 2>&1; done ;;
    printer-add) "$bin/vplxctl" printer list 2>/dev/null | sed -n 's/^\(crash-[^ ]*\) .*/\1/p' | while read -r p; do "$bin/vplxctl" printer delete "$p" >/dev/null 2>&1; done ;;
  esac
}
# Whether the list is too full for a save or too empty for a delete, by its count.
needs_refill() {
  case "$1" in
    preset-save) [ "${2:-0}" -ge 15 ] ;;
    preset-delete) [ "${2:-0}" -le 2 ] ;;
    quality-save) [ "${2:-0}" -ge 200 ] ;;
    quality-delete) [ "${2:-0}" -le 1 ] ;;
    stamp-save) [ "${2:-0}" -ge 31 ] ;;
    stamp-delete) [ "${2:-0}" -le 1 ] ;;
    printer-add) [ $(( $3 % 25 )) = 0 ] ;;
    *) false ;;
  esac
}
count_of() {
  case "$1" in
    preset-*) preset_count ;;
    quality-*) quality_count ;;
    stamp-*) stamp_count ;;
    *) echo 0 ;;
  esac
}

# ---- concurrent writers ----

# W writers save new entries at once, R rounds; every save that exited 0 must be listed once.
concurrent() {
  local kind=$1 lost=0 acked=0
  for r in $(seq 1 "$rounds"); do
    # Room for every writer.
    if [ "$kind" = preset ]; then while [ "$(preset_count)" -gt 1 ]; do store preset delete --index 1 >/dev/null 2>&1 || break; done; fi
    local pids=()
    for w in $(seq 1 "$writers"); do
      ( if [ "$kind" = stamp ]; then store stamp save --text "w$w-r$r"; else store "$kind" save --name "w$w-r$r"; fi ) >"$out/w$w.out" 2>&1 &
      pids+=($!)
    done
    for w in $(seq 1 "$writers"); do
      if wait "${pids[$((w - 1))]}"; then
        acked=$((acked + 1))
        local listed
        if [ "$kind" = stamp ]; then listed=$(store stamp list 2>/dev/null | grep -c "text \"w$w-r$r\"")
        else listed=$(store "$kind" list 2>/dev/null | grep -c "\"w$w-r$r\""); fi
        [ "$listed" = 1 ] || { lost=$((lost + 1)); note "$kind save w$w-r$r exited 0 but is listed $listed times"; }
      fi
    done
    if [ "$kind" != stamp ]; then check_lists "$kind" || { lost=$((lost + 1)); note "$kind lists after round $r: $(head -2 "$out/check.txt" | tr '\n' ' ')"; }; fi
    if [ "$kind" = stamp ]; then while [ "$(stamp_count)" -gt 0 ]; do store stamp delete --index 0 >/dev/null 2>&1 || break; done; fi
    if [ "$kind" = quality ]; then while [ "$(quality_count)" -gt 0 ]; do store quality delete --index 0 >/dev/null 2>&1 || break; done; fi
  done
  echo "$acked $lost"
}

# One write path on a root of its own; its table line into $work/line-<path>.
one_path() {
  local path=$1
  out=$work/out-$path
  mkdir -p "$out"
  new_root "$path"
  mkdir -p "$VPLX_ROOT/C/Users"
  store export "$out/reference.vsu" >/dev/null 2>&1
  case "$path" in
    print) [ -x "$bin/vplxprint" ] || { note "print: $bin/vplxprint is missing: build it first"; return 1; } ;;
    import)
      # Two setting files that differ in one setting; the printer's settings after each import.
      cp "$out/reference.vsu" "$out/a.vsu"
      sed -e '/^VsuSeal/d' -e 's/^dmCopies=1\r$/dmCopies=3\r/' "$out/a.vsu" >"$out/b.vsu"
      store import "$out/b.vsu" >/dev/null 2>&1; FP_B=$(fingerprint import)
      store import "$out/a.vsu" >/dev/null 2>&1; FP_A=$(fingerprint import)
      [ -n "$FP_A" ] && [ "$FP_A" != "$FP_B" ] || { note "import: the two setting files do not give two settings"; return 1; } ;;
    printer-add)
      [ -x "$bin/vplxprops" ] || { note "printer-add: $bin/vplxprops is missing: build it first"; return 1; }
      "$bin/vplxctl" printer add crash-ref --driver "$DRIVER" --port VPLX_1: >/dev/null 2>&1
      # A whole add, seen after the same entry point.
      entry_point crash-ref
      printer_data crash-ref >"$out/reference-data.txt"
      [ -s "$out/reference-data.txt" ] || { note "printer-add: no reference printer"; return 1; } ;;
  esac
  refill "$path"
  # A first run may do first-use work; the kill points are spread over the operations of the
  # next whole run, made in the state the kills meet.
  [ "$path" = import ] && import_from=b.vsu
  run_write "$path" w0 >/dev/null 2>&1
  [ "$path" = import ] && import_from=a.vsu
  refill "$path"
  [ "$path" = bundle ] && note_named
  local ops
  ops=$(count_ops run_write "$path" w1)
  [ "$path" = import ] && import_from=b.vsu
  [ "$path" = bundle ] && note_named
  [ "$ops" -gt 0 ] || { note "$path: a whole run of the write did not end normally"; return 1; }
  local torn=0 leftover=0 done_kills=0 i=0 before left old_list new_list deadline="" salt
  local pmin="" pmax=0 reached=""
  salt=$(printf '%s' "$path" | cksum | cut -d' ' -f1)
  [ -n "$seconds" ] && deadline=$(( $(date +%s) + seconds ))
  before=$(count_of "$path")
  while [ "$i" -lt "$kills" ] && { [ -z "$deadline" ] || [ "$(date +%s)" -lt "$deadline" ]; }; do
    i=$((i + 1))
    if needs_refill "$path" "$before" "$i"; then refill "$path"; before=$(count_of "$path"); fi
    [ "$path" = printer-add ] && before=$i
    # A run shorter than the counted one (its tool ended before the point) is tried again with
    # the point halved, from the state that run left.
    local at tries=0
    at=$(kill_point "$i" "$kills" "$ops" "$salt")
    while :; do
      old_list=$(fingerprint "$path")
      new_list=$(expected_after "$path" "$old_list" "$i")
      if [ "$path" = import ]; then if [ "$old_list" = "$FP_A" ]; then import_from=b.vsu; else import_from=a.vsu; fi; fi
      [ "$path" = print ] && rm -f "$VPLX_ROOT"/C/Windows/System32/spool/PRINTERS/*.PRN "$out/cut.txt"
      if kill_run "$at" run_write "$path" "$i"; then
        done_kills=$((done_kills + 1))
        [ -n "$pmin" ] && [ "$at" -ge "$pmin" ] || pmin=$at
        [ "$at" -le "$pmax" ] || pmax=$at
        reached="$reached $at"
        check_state "$path" "$before" "$old_list" "$new_list" || { torn=$((torn + 1)); note "  (kill $i, before file operation $at)"; }
        break
      fi
      [ "$path" = bundle ] && note_named
      tries=$((tries + 1))
      [ "$tries" -lt 4 ] && [ "$at" -gt 1 ] || break
      at=$(( (at + 1) / 2 ))
    done
    # The next run of the same write clears what a killed one left.
    if [ "$path" = import ]; then if [ "$(fingerprint import)" = "$FP_A" ]; then import_from=b.vsu; else import_from=a.vsu; fi; fi
    run_write "$path" "n$i" >"$out/next.txt" 2>&1
    [ "$path" = bundle ] && note_named
    # The whole output of the job that followed is the printer's, not a leftover.
    if [ "$path" = print ]; then
      local printed
      printed=$(sed -n 's/.*printed to .*\\\([0-9]*\.PRN\)$/\1/p' "$out/next.txt")
      [ -n "$printed" ] && rm -f "$VPLX_ROOT/C/Windows/System32/spool/PRINTERS/$printed"
    fi
    left=$(leftovers)
    if [ -n "$left" ]; then leftover=$((leftover + 1)); note "after the run that followed a kill of $path (kill $i, before file operation $at): $left"; fi
    case "$path" in
      preset-*|quality-*)
        if check_lists "$path"; then before=$checked
        else leftover=$((leftover + 1)); note "after the run that followed a kill of $path: $(head -2 "$out/check.txt" | tr '\n' ' ')"; before=$(count_of "$path"); fi ;;
      stamp-*) before=$(count_of "$path") ;;
    esac
  done
  local distinct
  distinct=$(printf '%s\n' $reached | sort -un | grep -c .)
  local conc="-" lostc="-" acked
  case "$path" in
    preset-save) read -r acked lostc < <(concurrent preset); conc="$writers x$rounds ($acked ok)" ;;
    quality-save) read -r acked lostc < <(concurrent quality); conc="$writers x$rounds ($acked ok)" ;;
    stamp-save) read -r acked lostc < <(concurrent stamp); conc="$writers x$rounds ($acked ok)" ;;
  esac
  # A killed run never acknowledged its write, so "lost" counts the concurrent writers' saves
  # that exited 0 and are not listed exactly once.
  printf '%-15s %6d %6d %9d %22s %6s %6d %11s %8d\n' "$path" "$done_kills" "$torn" "$leftover" "$conc" "$lostc" \
    "$ops" "${pmin:-0}-$pmax" "$distinct" >"$work/line-$path"
  local ok=1
  [ "$torn" = 0 ] && [ "$leftover" = 0 ] && { [ "$lostc" = "-" ] || [ "$lostc" = 0 ]; } || ok=0
  [ "$done_kills" -ge "$kills" ] || { note "$path: only $done_kills of $kills kills landed before the write ended"; ok=0; }
  [ "$ok" = 1 ]
}

for path in $paths; do
  case "$path" in preset-save|preset-rename|preset-delete|quality-save|quality-delete|stamp-save|stamp-delete|export|import|bundle|printer-add|print) ;; *)
    echo "crash-test.sh: unknown write path \"$path\"" >&2; exit 2 ;; esac
done
# The paths run side by side, each on its own root.
pids=()
for path in $paths; do
  one_path "$path" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || failures=$((failures + 1)); done
# ops: the file operations of one whole run; points: the first and last operation a kill came
# before; distinct: how many different operations the kills came before.
printf '%-15s %6s %6s %9s %22s %6s %6s %11s %8s\n' "write" "kills" "torn" "leftover" "concurrent writers" "lost" "ops" \
  "points" "distinct"
for path in $paths; do cat "$work/line-$path" 2>/dev/null || printf '%-15s (did not finish)\n' "$path"; done
[ "$failures" = 0 ]
