#!/usr/bin/env bash
# Crash safety of the user-visible writes: each write path is killed (SIGKILL) at a random
# moment N times on a machine root of its own; after every kill the state must be the old one or
# the new one (the lists name only whole files, the host files are whole), and after the next
# run of the same write nothing of the killed run is left (pending marks, private copies,
# unnamed preset files, bundle work folders, temporary files). Then W writers save at once, R
# rounds of it, and every save that exited 0 must be in the list. Prints one table line per
# write path.
#
#   scripts/crash-test.sh [--kills N] [--writers W] [--rounds R] [--bin DIR] [--paths LIST]
#                         [--seconds S]
#
# --seconds S ends each path's kills after S seconds (its line then says how many landed, and
# fewer than N count as a failure).
# Defaults: 200 kills, 8 writers, 3 rounds, programs of build/asan/bin (else build/default/bin),
# every path (preset-save preset-delete quality-save quality-delete stamp-save stamp-delete export
# import bundle printer-add).
# Exit 0 when every check held, 1 when one failed, 2 for a wrong command line.
set -uo pipefail
kills=200 writers=8 rounds=3 seconds="" bin="" paths="preset-save preset-delete quality-save quality-delete stamp-save stamp-delete export import bundle printer-add"
number() { [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 100000 ] || { echo "crash-test.sh: $1 takes a whole number from 1 to 100000, not \"$2\"" >&2; exit 2; }; }
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    --kills) [ $# -ge 2 ] || { echo "crash-test.sh: --kills needs a number" >&2; exit 2; }; number --kills "$2"; kills=$2; shift 2 ;;
    --writers) [ $# -ge 2 ] || { echo "crash-test.sh: --writers needs a number" >&2; exit 2; }; number --writers "$2"; writers=$2; shift 2 ;;
    --rounds) [ $# -ge 2 ] || { echo "crash-test.sh: --rounds needs a number" >&2; exit 2; }; number --rounds "$2"; rounds=$2; shift 2 ;;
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

# A pipe that never gets data: reading it with a time-out is a sleep without a process.
exec {never}<> <(:)
pause_us() {
  local s
  printf -v s '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000))
  read -r -t "$s" -u "$never" _ || :
}

# How long one run of the write takes, in microseconds, from its start as kill_run starts it
# (the kills fall within it).
duration_us() {
  local s=$EPOCHREALTIME e
  "$@" >/dev/null 2>&1
  e=$EPOCHREALTIME
  echo $(( 10#${e//[.,]/} - 10#${s//[.,]/} ))
}

# Starts the command, kills it after a random part of `span` microseconds. 0 when the kill came
# before the command ended, 1 when it had ended, 2 when its tool had not yet started (it then
# runs to its end). The moment the kill was sent, counted from the start, goes to `kill_at`.
# Between the start and the kill no process is started: a sleep or a process look-up would add
# its own start-up, which under load is longer than a whole write, to every moment.
kill_run() {
  local span=$1; shift
  local s=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 {never}<&- &
  local pid=$!
  pause_us $(( (RANDOM * 32768 + RANDOM) % (span + 1) ))
  # The write runs in a subshell (run_write is a function): the kill must reach the tool that
  # subshell started, not just the subshell, which would leave the tool writing on as an orphan.
  local tools=""
  if [ -r "/proc/$pid/task/$pid/children" ]; then { read -r tools <"/proc/$pid/task/$pid/children"; } 2>/dev/null || :
  else tools=$(pgrep -P "$pid"); fi
  if [ -n "$tools" ] && kill -9 $tools 2>/dev/null; then
    local e=$EPOCHREALTIME
    kill_at=$(( 10#${e//[.,]/} - 10#${s//[.,]/} ))
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # A killed tool has not ended when the signal is sent: the next run starts only once it has
    # (gone, or ended and waiting to be reaped), as a run after a crash would.
    local t
    for t in $tools; do
      while [ -e "/proc/$t" ] && ! grep -q '^[0-9]* (.*) Z ' "/proc/$t/stat" 2>/dev/null; do pause_us 5000; done
    done
    return 0
  fi
  local early=1
  kill -0 "$pid" 2>/dev/null && early=2
  wait "$pid" 2>/dev/null
  return $early
}

# Leftovers of killed runs anywhere in the root: private copies of saves, work folders of
# bundle exports, the tools' temporary and scratch files.
leftovers() {
  find "$VPLX_ROOT/C/_vplx" "$VPLX_ROOT/C/Users" "$VPLX_ROOT/C/Windows/Temp" "$out" \
    \( -name '*.~vs*' -o -name '~export.tmp' -o -name '.*.tmp' -o -name 'vplxstore-*.vsu' \) 2>/dev/null | head -5
}

# ---- the checks of each path ----

DRIVER="ZANDO NOVRA TQ K736 VPLX"
FP_A="" FP_B=""
# The printer data of a printer, its name replaced by "P".
printer_data() { "$bin/vplxctl" data list "$1" 2>/dev/null | sed "s/\"$1\"/\"P\"/g; s/\\\\$1\"/\\\\P\"/"; }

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
    bundle)
      # The saved file and the list file are whole; a bundle the list names exists whole.
      local saved=$VPLX_ROOT/C/Users/saved.vsu list=$VPLX_ROOT/C/Users/saved.lst
      if [ -e "$saved" ] && ! store import "$saved" >/dev/null 2>&1; then note "after a kill of bundle: the saved file does not import"; return 1; fi
      if [ -e "$list" ]; then
        local named
        named=$(sed -n 's/^DefaultVsu=//p' "$list" | tr -d '\r' | sed 's|^C:|C|; s|\\|/|g')
        [ -n "$named" ] && [ -e "$VPLX_ROOT/$named" ] || { note "after a kill of bundle: the list file names a missing bundle \"$named\""; return 1; }
        [ ! -e "$(dirname "$VPLX_ROOT/$named")/~export.tmp" ] || { note "after a kill of bundle: the list names an unfinished bundle"; return 1; }
      fi
      return 0 ;;
  esac
}

# The write itself, and what keeps the list from filling up.
run_write() {
  case "$1" in
    preset-save) store preset save --name "k$2" ;;
    preset-delete) store preset delete --index 1 ;;
    quality-save) store quality save --name "k$2" ;;
    quality-delete) store quality delete --index 0 ;;
    stamp-save) store stamp save --text "k$2" ;;
    stamp-delete) store stamp delete --index 0 ;;
    import) if [ "$(fingerprint import)" = "$FP_A" ]; then store import "$out/b.vsu"; else store import "$out/a.vsu"; fi ;;
    printer-add) "$bin/vplxctl" printer add "crash-$2" --driver "$DRIVER" --port VPLX_1: ;;
    export) store export "$out/export.vsu" ;;
    bundle) store bundle 'C:\Users\saved.vsu' ;;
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
  # The kills fall within the time one run of the write takes (the shortest of three, after a
  # first run that may do first-use work).
  run_write "$path" w0 >/dev/null 2>&1
  local span=0 d k
  for k in 1 2 3; do
    refill "$path"
    d=$(duration_us run_write "$path" "w$k")
    if [ "$span" = 0 ] || [ "$d" -lt "$span" ]; then span=$d; fi
  done
  [ "$span" -gt 0 ] || span=100000
  local whole=$span
  # Most kills land inside the run: the moments are drawn from its first nine tenths.
  span=$((span * 9 / 10))
  local timed=$((span * 2))
  local torn=0 leftover=0 done_kills=0 i=0 before left old_list new_list deadline=""
  # Where the landed kills fell: the span's range over the run, the earliest and latest kill,
  # and how many fell in each quarter of the write's measured length (the last quarter also
  # counts kills after it, when the load made the write longer).
  local smin=$span smax=$span kmin="" kmax=0 q=(0 0 0 0)
  [ -n "$seconds" ] && deadline=$(( $(date +%s) + seconds ))
  before=$(count_of "$path")
  while [ "$done_kills" -lt "$kills" ] && [ "$i" -lt $((kills * 4)) ] && { [ -z "$deadline" ] || [ "$(date +%s)" -lt "$deadline" ]; }; do
    i=$((i + 1))
    if needs_refill "$path" "$before" "$i"; then refill "$path"; before=$(count_of "$path"); fi
    [ "$path" = printer-add ] && before=$i
    old_list=$(fingerprint "$path")
    new_list=$(expected_after "$path" "$old_list" "$i")
    [ "$span" -ge "$smin" ] || smin=$span
    [ "$span" -le "$smax" ] || smax=$span
    kill_run "$span" run_write "$path" "$i"
    local landed=$?
    # The span follows the write's own length as the machine's load changes: a kill that landed
    # widens it, a write that ended before its kill narrows it, so that about half the kills
    # land and they fall all over the run.
    if [ "$landed" = 0 ]; then
      done_kills=$((done_kills + 1))
      [ -n "$kmin" ] && [ "$kill_at" -ge "$kmin" ] || kmin=$kill_at
      [ "$kill_at" -le "$kmax" ] || kmax=$kill_at
      local quarter=$(( kill_at * 4 / (whole + 1) )); [ "$quarter" -le 3 ] || quarter=3
      q[quarter]=$(( ${q[quarter]} + 1 ))
      check_state "$path" "$before" "$old_list" "$new_list" || torn=$((torn + 1))
      span=$((span * 9 / 8)); [ "$span" -le "$timed" ] || span=$timed
    elif [ "$landed" = 1 ]; then
      span=$((span * 7 / 8)); [ "$span" -ge 1000 ] || span=1000
    fi
    # The next run of the same write clears what a killed one left.
    run_write "$path" "n$i" >/dev/null 2>&1
    left=$(leftovers)
    if [ -n "$left" ]; then leftover=$((leftover + 1)); note "after the run that followed a kill of $path: $left"; fi
    case "$path" in
      preset-*|quality-*)
        if check_lists "$path"; then before=$checked
        else leftover=$((leftover + 1)); note "after the run that followed a kill of $path: $(head -2 "$out/check.txt" | tr '\n' ' ')"; before=$(count_of "$path"); fi ;;
      stamp-*) before=$(count_of "$path") ;;
    esac
  done
  local conc="-" lostc="-" acked
  case "$path" in
    preset-save) read -r acked lostc < <(concurrent preset); conc="$writers x$rounds ($acked ok)" ;;
    quality-save) read -r acked lostc < <(concurrent quality); conc="$writers x$rounds ($acked ok)" ;;
    stamp-save) read -r acked lostc < <(concurrent stamp); conc="$writers x$rounds ($acked ok)" ;;
  esac
  # A killed run never acknowledged its write, so "lost" counts the concurrent writers' saves
  # that exited 0 and are not listed exactly once.
  printf '%-15s %6d %6d %9d %22s %6s %7s %13s %13s %15s\n' "$path" "$done_kills" "$torn" "$leftover" "$conc" "$lostc" \
    "$((whole / 1000))ms" "$((smin / 1000))-$((smax / 1000))ms" "$((${kmin:-0} / 1000))-$((kmax / 1000))ms" \
    "${q[0]}/${q[1]}/${q[2]}/${q[3]}" >"$work/line-$path"
  local ok=1
  [ "$torn" = 0 ] && [ "$leftover" = 0 ] && { [ "$lostc" = "-" ] || [ "$lostc" = 0 ]; } || ok=0
  [ "$done_kills" -ge "$kills" ] || { note "$path: only $done_kills kills landed before the write ended"; ok=0; }
  [ "$ok" = 1 ]
}

for path in $paths; do
  case "$path" in preset-save|preset-delete|quality-save|quality-delete|stamp-save|stamp-delete|export|import|bundle|printer-add) ;; *)
    echo "crash-test.sh: unknown write path \"$path\"" >&2; exit 2 ;; esac
done
# The paths run side by side, each on its own root.
pids=()
for path in $paths; do
  one_path "$path" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || failures=$((failures + 1)); done
printf '%-15s %6s %6s %9s %22s %6s %7s %13s %13s %15s\n' "write" "kills" "torn" "leftover" "concurrent writers" "lost" "a run" \
  "span" "kills at" "by quarter"
for path in $paths; do cat "$work/line-$path" 2>/dev/null || printf '%-15s (did not finish)\n' "$path"; done
[ "$failures" = 0 ]
