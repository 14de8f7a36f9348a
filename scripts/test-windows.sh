#!/usr/bin/env bash
# Builds the Windows DLLs (the windows preset, mingw-w64) and tests them under Wine against the Linux build.
set -euo pipefail
# No arguments: --help shows what the script does, anything else is a mistake.
if [ $# -gt 0 ]; then
  case "$1" in
    -h|--help) sed -n '2,2p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "test-windows.sh: takes no arguments, not \"$1\" (test-windows.sh --help says what it does)" >&2; exit 2 ;;
  esac
fi
cd "$(dirname "$0")/.."
# The cross compiler, windres, objdump and Wine come with the build's packages.
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
fail() { echo "test-windows.sh: $*" >&2; exit 1; }

# 1. The Windows build.
start=$(date +%s)
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
echo "windows build: $(( $(date +%s) - start )) s"
win=build/windows/bin
objdump=x86_64-w64-mingw32-objdump

# 2. Every DLL and program imports only what the system DLLs it names export and its kind may
#    import, and exports exactly its entry points.
python3 tests/windows/check_pe.py "$objdump" "$win" build/windows/driverfiles || fail "the tables of the build's DLLs and programs are not as listed"
for f in "$win"/*.dll "$win"/*.DLL build/windows/driverfiles/*; do
  [ -f "$f" ] || continue
  file -b "$f" | grep -q 'PE32+ executable (DLL).*x86-64' || fail "$f is not a Windows x64 DLL: $(file -b "$f")"
done

# 3. The same probes against the Linux build (scripts/test.sh built it) and under Wine.
linux=build/asan/bin
probes=(kolstat_probe gr_probe exc_probe ui_probe printer_probe)
# (Up to date after scripts/test.sh; built here when the script runs alone.)
[ -f build/asan/build.ninja ] || cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs" --target "${probes[@]}" >/dev/null
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine || true)
[ -n "$wine" ] || fail "no wine64 (scripts/setup.sh installs it)"
wineserver=$(command -v wineserver || echo "$(dirname "$(readlink -f "$wine")")/wineserver")
command -v xvfb-run >/dev/null || fail "no xvfb-run (scripts/setup.sh installs xvfb)"
work=$(mktemp -d "${TMPDIR:-/tmp}/vplx-wine-XXXXXX")
# The prefix's server ends (and writes its registry) before the prefix is removed.
trap 'WINEPREFIX="$work/prefix" "$wineserver" -k 2>/dev/null || true; WINEPREFIX="$work/prefix" "$wineserver" -w 2>/dev/null || true; rm -rf "$work"' EXIT
# A fresh prefix per run, headless: no Mono or Gecko installers, no debugger started on a
# crash (the probe ends instead), no debug output, no display (the printer probe, which opens a
# property sheet, gets a virtual one of Xvfb's).
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
start=$(date +%s)
"$wine" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -1 "$work/wineboot.log")"
echo "wine prefix: $(( $(date +%s) - start )) s"
# The printer probe installs the driver from a folder of its files, as an installer does: the
# default model's files, the build's driver files and the two driver libraries.
for b in linux windows; do
  case $b in linux) bin=$linux files=build/asan/driverfiles ;; windows) bin=$win files=build/windows/driverfiles ;; esac
  mkdir -p "$work/stage-$b"
  cp models/* "$files"/* "$bin/vplxgr.dll" "$bin/vplxui.dll" "$work/stage-$b/"
done
wstage="Z:$(printf '%s' "$work/stage-windows" | tr / '\\')"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for p in "${probes[@]}"; do
  args=() wargs=() display=()
  if [ "$p" = printer_probe ]; then args=("$work/stage-linux"); wargs=("$wstage"); display=(xvfb-run -a); fi
  mkdir -p "$work/root-$p"
  (cd "$linux" && VPLX_ROOT="$work/root-$p" "./$p" "${args[@]}") >"$work/$p.linux" 2>"$work/$p.linux.err" ||
    { echo "$p (Linux build) failed: $(tail -1 "$work/$p.linux" "$work/$p.linux.err")"; status=1; continue; }
  (cd "$win" && timeout 600 "${display[@]}" "$wine" "./$p.exe" "${wargs[@]}") >"$work/$p.wine" 2>"$work/$p.wine.err" ||
    { echo "$p (Windows build under Wine) failed: $(tail -1 "$work/$p.wine" "$work/$p.wine.err")"; status=1; continue; }
  if cmp -s "$work/$p.linux" "$work/$p.wine"; then
    echo "$p: $(wc -l <"$work/$p.wine") lines, the same under Wine as on Linux"
  else
    echo "$p: the Windows build under Wine answers otherwise than the Linux build:"
    diff "$work/$p.linux" "$work/$p.wine" | head -40
    status=1
  fi
done
[ "$status" -eq 0 ] || fail "a Wine test failed"
echo "windows tests passed"
