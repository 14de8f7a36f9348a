#!/usr/bin/env bash
# Sets up, builds under AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
# No arguments: --help shows what the script does, anything else is a mistake.
if [ $# -gt 0 ]; then
  case "$1" in
    -h|--help) sed -n '2,2p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "test.sh: takes no arguments, not \"$1\" (test.sh --help says what it does)" >&2; exit 2 ;;
  esac
fi
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset asan
cmake --build --preset asan -j "$jobs"
# The tests' machine roots are thrown away after each test: on a memory file system their
# writes skip the flushes to disk that the spooler's database and the INI writes make, which
# otherwise leave the cores waiting (docs/test-time.md). A TMPDIR already set is kept, and a
# memory file system with less than 2 GB free (a container's is often 64 MB) is not used.
shm_free_kb=$(df -Pk /dev/shm 2>/dev/null | awk 'NR==2 {print $4}' || true)
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && [ "${shm_free_kb:-0}" -ge 2097152 ] 2>/dev/null; then
  TMPDIR=$(mktemp -d /dev/shm/vplx-test-XXXXXX)
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset asan -j "$jobs"
