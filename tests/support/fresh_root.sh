#!/bin/sh
# Runs one test program in a machine root made fresh for it: VPLX_ROOT and TMPDIR point into a
# new folder under $TMPDIR (or /tmp), which is removed when the program has ended, whatever it
# left there. The program's exit status is passed on, and a program ended by a signal ends this
# script by the same signal, so that ctest tells a crash from a failure.
# Usage: fresh_root.sh PROGRAM [ARGUMENTS...]
if [ $# -eq 0 ]; then
  echo "fresh_root.sh: no program to run (usage: fresh_root.sh PROGRAM [ARGUMENTS...])" >&2
  exit 2
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vplx-test-XXXXXX") || {
  echo "fresh_root.sh: cannot make a folder under ${TMPDIR:-/tmp}" >&2
  exit 1
}
mkdir "$scratch/tmp" || exit 1
VPLX_ROOT="$scratch/root" TMPDIR="$scratch/tmp" "$@"
rc=$?
rm -rf "$scratch"
if [ "$rc" -gt 128 ] && [ "$rc" -lt 160 ]; then
  kill -s "$(kill -l "$rc")" $$ 2>/dev/null
fi
exit "$rc"
