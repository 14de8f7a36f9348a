#!/usr/bin/env bash
# Runs the tool and window tests in parallel five times over on a loaded machine: a flaky test fails it.
#
# The areas whose tests start tools or show windows (labels of ctest, one per test area) are run
# with `ctest -j$(nproc) --repeat until-fail:N` on the asan build, while one busy loop per two
# cores (VPLX_STRESS_LOAD sets how many) runs at the lowest priority beside them. A test that
# passes only when it has the machine to itself, or only when no other test runs beside it,
# fails here. Needs the asan build (scripts/test.sh makes it); VPLX_STRESS_REPEATS (default 5)
# sets N, VPLX_STRESS_AREAS (a ctest label expression) other areas. The figure is in
# docs/test-time.md.
set -euo pipefail
if [ $# -gt 0 ]; then
  case "$1" in
    -h|--help) sed -n '2,2p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "test-stress.sh: takes no arguments, not \"$1\" (test-stress.sh --help says what it does)" >&2; exit 2 ;;
  esac
fi
cd "$(dirname "$0")/.."
repeats=${VPLX_STRESS_REPEATS:-5}
case "$repeats" in ''|*[!0-9]*|0) echo "test-stress.sh: VPLX_STRESS_REPEATS must be a whole number from 1, not \"$repeats\"" >&2; exit 2 ;; esac
jobs=$(nproc 2>/dev/null || echo 2)
load=${VPLX_STRESS_LOAD:-$(( (jobs + 1) / 2 ))}
case "$load" in ''|*[!0-9]*) echo "test-stress.sh: VPLX_STRESS_LOAD must be a whole number, not \"$load\"" >&2; exit 2 ;; esac
if [ ! -f build/asan/CTestTestfile.cmake ]; then
  echo "test-stress.sh: there is no asan build to test (scripts/test.sh, or cmake --preset asan and cmake --build --preset asan, makes it)" >&2
  exit 1
fi
# The areas with tool runs and windows.
areas=${VPLX_STRESS_AREAS:-'^(spooler|storage|exc|description|install|ui|ui_platform|ui_modules|settings_ui)$'}

# The tests' machine roots on a memory file system, as scripts/test.sh has them.
shm_free_kb=$(df -Pk /dev/shm 2>/dev/null | awk 'NR==2 {print $4}' || true)
cleanup=()
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && [ "${shm_free_kb:-0}" -ge 2097152 ] 2>/dev/null; then
  TMPDIR=$(mktemp -d /dev/shm/vplx-stress-XXXXXX)
  export TMPDIR
  cleanup+=("rm -rf '$TMPDIR'")
fi
busy=()
stop() {
  for p in "${busy[@]}"; do kill "$p" 2>/dev/null || true; done
  for c in "${cleanup[@]}"; do eval "$c"; done
}
trap stop EXIT
for _ in $(seq 1 "$load"); do
  nice -n 19 sh -c 'while :; do :; done' &
  busy+=($!)
done
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "test-stress.sh: areas $areas, ctest -j$jobs --repeat until-fail:$repeats, $load busy loops beside"
ctest --preset asan -j "$jobs" -L "$areas" --repeat until-fail:"$repeats" --timeout 1800
