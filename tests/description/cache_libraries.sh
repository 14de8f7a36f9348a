#!/bin/sh
# The description cache is one file that all three driver libraries read: the bytes a library
# writes are the same whichever library it is. A printer of the shipped model is set up (its add
# writes the cache through the printer interface); then the cache is deleted and written again
# by the application library (a queue enabled), the graphics library (a job printed) and the
# printer interface (a device capability asked), and each file is compared with the first.
# Usage: cache_libraries.sh BINDIR (in a machine root of its own: VPLX_ROOT set).
set -u
bin=${1:?usage: cache_libraries.sh BINDIR}
: "${VPLX_ROOT:?cache_libraries.sh: VPLX_ROOT is not set}"
printer="VPLX Sample"
cache="$VPLX_ROOT/C/Windows/System32/spool/drivers/x64/3/VX95D171.BCS"
keep=$(mktemp -d "${TMPDIR:-/tmp}/bcs-XXXXXX") || exit 1
trap 'rm -rf "$keep"' EXIT
fail=0

"$bin/vplxctl" demo >"$keep/demo.log" 2>&1 || { echo "vplxctl demo failed:"; cat "$keep/demo.log"; exit 1; }
[ -s "$cache" ] || { echo "the printer add wrote no cache file $cache"; exit 1; }
cp "$cache" "$keep/vplxui-add.bcs"

# name: the library; the rest: the command that makes it write the cache.
write_by() {
  name=$1
  shift
  rm -f "$cache"
  if ! "$@" >"$keep/$name.log" 2>&1; then
    echo "$name: the command failed: $*"
    cat "$keep/$name.log"
    fail=1
    return
  fi
  if [ ! -s "$cache" ]; then
    echo "$name: no cache file written"
    fail=1
    return
  fi
  if cmp -s "$cache" "$keep/vplxui-add.bcs"; then
    echo "$name: the same $(wc -c <"$cache") bytes"
  else
    echo "$name: the cache differs from the printer interface's: $(cmp "$cache" "$keep/vplxui-add.bcs" 2>&1)"
    fail=1
  fi
}

write_by vplxexc "$bin/vplxapp" api --printer "$printer" enable
write_by vplxgr "$bin/vplxprint" --printer "$printer"
write_by vplxui "$bin/vplxprops" caps --printer "$printer"
exit $fail
