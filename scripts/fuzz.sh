#!/usr/bin/env bash
# Runs the libFuzzer targets: scripts/fuzz.sh [MINUTES] [TARGET...]
#
# Installs clang, its runtime and llvm (for the symbolizer) through scripts/setup.sh when they
# are missing, builds the fuzz preset (only the named targets and the libraries they load when
# TARGET is given), then runs the targets in
# parallel on the cores it finds. MINUTES (default 5) is the length of the whole run: the
# targets share the cores in rounds, each running for an equal slice (about MINUTES x cores
# divided by the number of targets, at least 20 seconds). Without TARGET every target of
# fuzz/ runs.
#
# Each target works on a scratch copy of its seeds (fuzz/corpus/NAME is never written) with
# its dictionary (fuzz/dict/targets.txt), in a run folder build/fuzz/runs/<time>/NAME that
# keeps its log, its final corpus and its crashes (each crash input with a file NAME.txt that
# holds the report and the symbolized stack). One line per target tells executions, coverage
# (edges and features), corpus size and crashes. The exit code is 1 when any target crashed.
#
# Environment: VPLX_FUZZ_CORES caps the cores used (default: all of them), VPLX_FUZZ_BUILD_JOBS
# the compile jobs (default: the same), VPLX_FUZZ_RSS_MB the memory limit of one target
# (default 2048), VPLX_FUZZ_FROM an earlier run folder whose final corpora the targets start
# from as well (so that a run goes on where that one stopped). The column "cov/2" is the
# coverage when half the executions were done: equal to "cov" when the coverage stopped growing.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)

usage() { sed -n '2,/^[^#]/{/^#/p}' "$0" | sed 's/^# \{0,1\}//'; }
minutes=5
if [ $# -gt 0 ]; then
  case "$1" in
    -h|--help) usage; exit 0 ;;
    *[!0-9]*|'') ;;
    *) minutes=$1; shift ;;
  esac
fi
if [ "$minutes" -lt 1 ]; then
  echo "fuzz.sh: MINUTES must be a whole number of at least 1" >&2
  exit 2
fi

all=()
for f in fuzz/*.cmake; do all+=("$(basename "$f" .cmake)"); done
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
for t in "${targets[@]}"; do
  if [ ! -f "fuzz/$t.cmake" ]; then
    echo "fuzz.sh: no fuzz target named '$t' (see fuzz/*.cmake)" >&2
    exit 2
  fi
done

cores=$(nproc)
if [ -n "${VPLX_FUZZ_CORES:-}" ]; then
  case "$VPLX_FUZZ_CORES" in *[!0-9]*|''|0) echo "fuzz.sh: VPLX_FUZZ_CORES must be a positive number" >&2; exit 2 ;; esac
  [ "$VPLX_FUZZ_CORES" -lt "$cores" ] && cores=$VPLX_FUZZ_CORES
fi
jobs=${VPLX_FUZZ_BUILD_JOBS:-$cores}
rss=${VPLX_FUZZ_RSS_MB:-2048}
from=${VPLX_FUZZ_FROM:-}
if [ -n "$from" ] && [ ! -d "$from" ]; then
  echo "fuzz.sh: VPLX_FUZZ_FROM names no folder: $from" >&2
  exit 2
fi

scripts/setup.sh
cmake --preset fuzz > /dev/null
# The targets load the module stand-ins and the model's driver files: without TARGET the whole
# preset is built, else the named targets with those libraries.
if [ $# -eq 0 ]; then
  cmake --build --preset fuzz -j "$jobs"
else
  cmake --build --preset fuzz -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}") \
    vplxui vplxgr vplxexc kolstat64 VX95C124 ZOZERARI vx00c150 ZANJC64 vx4man64 ZIRADev ZANUCODE
fi

symbolizer=$(command -v llvm-symbolizer || ls /usr/bin/llvm-symbolizer-* 2>/dev/null | head -1 || true)
export ASAN_SYMBOLIZER_PATH=${symbolizer:-}
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:symbolize=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:symbolize=1}

run=build/fuzz/runs/$(date -u +%Y%m%d-%H%M%S)
mkdir -p "$run"
# The targets' machine roots go to a scratch folder (in memory when the machine has one).
scratch_base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_base=/dev/shm
scratch=$(mktemp -d "$scratch_base/vplx-fuzz.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The targets run in rounds of `cores` at a time; the rounds fill the run's minutes.
rounds=$(( (${#targets[@]} + cores - 1) / cores ))
slice=$(( minutes * 60 / rounds ))
[ "$slice" -lt 20 ] && slice=20
echo "fuzz.sh: ${#targets[@]} targets on $cores cores, $slice s each; run folder $run"

dict_of() {
  awk -v t="$1" '$1 == t { print $2 }' fuzz/dict/targets.txt 2>/dev/null | head -1
}

# One target: a scratch corpus from the seeds, the run, then the stack of every crash.
run_one() {
  local t=$1 dir="$run/$1"
  mkdir -p "$dir/corpus" "$dir/crashes" "$scratch/$t"
  [ -d "fuzz/corpus/$t" ] && cp -R "fuzz/corpus/$t/." "$dir/corpus/"
  [ -n "$from" ] && [ -d "$from/$t/corpus" ] && cp -R "$from/$t/corpus/." "$dir/corpus/"
  local args=(-max_total_time="$slice" -print_final_stats=1 -rss_limit_mb="$rss" -timeout=60
              -artifact_prefix="$dir/crashes/")
  local d; d=$(dict_of "$t")
  [ -n "$d" ] && args+=(-dict="fuzz/dict/$d")
  # (In subshells: a target that dies of a signal is reported below, not by the shell.)
  (TMPDIR="$scratch/$t" "build/fuzz/bin/fuzz_$t" "${args[@]}" "$dir/corpus" > "$dir/log.txt" 2>&1) 2> /dev/null || true
  for c in "$dir/crashes"/*; do
    [ -f "$c" ] || continue
    case "$c" in *.txt) continue ;; esac
    (TMPDIR="$scratch/$t" "build/fuzz/bin/fuzz_$t" "$c" > "$c.txt" 2>&1) 2> /dev/null || true
  done
  rm -rf "$scratch/$t"
}

for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do wait -n || true; done
  run_one "$t" &
  pids+=($!)
done
wait || true

crashed=0
printf '%-22s %12s %8s %8s %9s %8s %8s\n' target execs cov/2 cov ft corpus crashes
for t in "${targets[@]}"; do
  log="$run/$t/log.txt"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  line=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<< "$line")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<< "$line")
  half=$(awk -v n="${execs:-0}" 'match($0, /^#[0-9]+/) && /cov: / { e = substr($0, 2, RLENGTH - 1) + 0;
           if (e * 2 >= n) { sub(/.*cov: /, ""); sub(/ .*/, ""); print; exit } }' "$log")
  corpus=$(find "$run/$t/corpus" -type f | wc -l)
  crashes=$(find "$run/$t/crashes" -type f ! -name '*.txt' | wc -l)
  [ "$crashes" -gt 0 ] && crashed=1
  printf '%-22s %12s %8s %8s %9s %8s %8s\n' "$t" "${execs:-?}" "${half:-?}" "${cov:-?}" "${ft:-?}" "$corpus" "$crashes"
done
echo "fuzz.sh: logs, corpora and crashes in $run"
exit $crashed
