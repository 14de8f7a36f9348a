#!/usr/bin/env bash
# Builds the Windows DLLs (the windows preset, mingw-w64) and tests them under Wine against the Linux build.
# VPLX_JOBS=N: the builds run N jobs at once (default: one per core).
# VPLX_SOAK_ROUNDS=N: the load-and-unload rounds of each driver library under Wine (default 2000).
set -euo pipefail
# No arguments: --help shows what the script does, anything else is a mistake.
if [ $# -gt 0 ]; then
  case "$1" in
    -h|--help) sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "test-windows.sh: takes no arguments, not \"$1\" (test-windows.sh --help says what it does)" >&2; exit 2 ;;
  esac
fi
cd "$(dirname "$0")/.."
jobs=${VPLX_JOBS:-$(nproc 2>/dev/null || echo 2)}
case "$jobs" in ''|*[!0-9]*|0) echo "test-windows.sh: VPLX_JOBS must be a whole number of jobs, not \"$jobs\"" >&2; exit 2 ;; esac
# The cross compiler, windres, objdump and Wine come with the build's packages.
scripts/setup.sh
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
probes=(kolstat_probe gr_probe exc_probe ui_probe printer_probe draw_probe draw_probe_glyphs draw_probe_banded
  draw_probe_outlines)
# The probes that install a printer of the driver each get a prefix of their own, copied from
# the fresh one, as each gets a machine root of its own on Linux.
installs=" printer_probe draw_probe draw_probe_glyphs draw_probe_banded draw_probe_outlines "
# (Up to date after scripts/test.sh; built here when the script runs alone.)
[ -f build/asan/build.ninja ] || cmake --preset asan >/dev/null
targets=(); for p in "${probes[@]}"; do [[ $p == draw_probe_* ]] || targets+=("$p"); done
cmake --build --preset asan -j "$jobs" --target "${targets[@]}" vplxprint >/dev/null
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine || true)
[ -n "$wine" ] || fail "no wine64 (scripts/setup.sh installs it)"
wineserver=$(command -v wineserver || echo "$(dirname "$(readlink -f "$wine")")/wineserver")
command -v xvfb-run >/dev/null || fail "no xvfb-run (scripts/setup.sh installs xvfb)"
work=$(mktemp -d "${TMPDIR:-/tmp}/vplx-wine-XXXXXX")
# Every prefix's server ends (and writes its registry) before the prefixes are removed.
stop_servers() {
  for p in "$work"/prefix*; do
    [ -d "$p" ] || continue
    WINEPREFIX="$p" "$wineserver" -k 2>/dev/null || true
    WINEPREFIX="$p" "$wineserver" -w 2>/dev/null || true
  done
}
trap 'stop_servers; rm -rf "$work"' EXIT
# A fresh prefix per run, headless: no Mono or Gecko installers, no debugger started on a
# crash (the probe ends instead), no debug output, no display (the probes that open a property
# sheet get a virtual one of Xvfb's).
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
start=$(date +%s)
"$wine" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -1 "$work/wineboot.log")"
"$wineserver" -w
echo "wine prefix: $(( $(date +%s) - start )) s"
# The probes install the driver from a folder of its files, as an installer does: the default
# model's files, the build's driver files and the two driver libraries.
for b in linux windows; do
  case $b in linux) bin=$linux files=build/asan/driverfiles ;; windows) bin=$win files=build/windows/driverfiles ;; esac
  mkdir -p "$work/stage-$b"
  cp models/* "$files"/* "$bin/vplxgr.dll" "$bin/vplxui.dll" "$work/stage-$b/"
done
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
# A copy of the fresh prefix (about 700 MB): its files linked, not copied, but for the registry
# and INI files, which Wine rewrites in place.
copy_prefix() {
  cp -al "$work/prefix" "$1"
  (cd "$work/prefix" && find . -type f \( -name '*.reg' -o -name '*.ini' \) -print0) |
    while IFS= read -r -d '' f; do rm "$1/$f"; cp "$work/prefix/$f" "$1/$f"; done
}
wstage=$(winpath "$work/stage-windows")
# The drawing probe's pages: the demo's page script with its text and bitmaps, and a page of
# text that the driver sends as glyph outlines. The Windows build of the probe has no font
# rasteriser: the Linux build's run records every answer the engine's fonts got from the faces
# into a glyph book, and the Windows build's fonts answer from that book (README, "What is
# tested where"); a question the book lacks fails the Windows run with the question.
mkdir -p "$work/pages"
cp docs/shapes/*.bmp docs/shapes/shapes.vps tests/windows/text_outlines.vps "$work/pages/"
# The drawing probe's jobs: the script, and the devmode's settings (none: the printer's own).
# vector: the printer's devmode (drawn once, the surface the page; the printer's fonts named);
# glyphs: the text as downloaded glyph bitmaps; banded: the page printed as an image (the
# banded raster surface, each page drawn once per band, the text drawn by the engine); outlines:
# the page of glyph outlines on the printer's devmode.
draw_script() { case $1 in outlines) echo text_outlines.vps ;; *) echo shapes.vps ;; esac; }
draw_settings() { case $1 in glyphs) echo vdmHiddenFunc26=1 ;; banded) echo vdmImagePrint=1 ;; esac; }
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The printer probe's sheets, page by page: control lists and pictures, kept after the run.
sheets=$PWD/build/windows/sheets
rm -rf "$sheets" && mkdir -p "$sheets/linux" "$sheets/windows"
status=0
for p in "${probes[@]}"; do
  args=() wargs=() display=()
  # The drawing probe's jobs are runs of one program.
  exe=$p; [[ $p == draw_probe_* ]] && exe=draw_probe
  case $p in
    printer_probe) args=("$work/stage-linux" "$sheets/linux"); wargs=("$wstage" "$(winpath "$sheets/windows")"); display=(xvfb-run -a) ;;
    # The drawing probe's jobs (draw_script, draw_settings), the glyph book of each recorded by
    # the Linux build and read by the Windows build.
    draw_probe*)
      job=${p#draw_probe}; job=${job:-_vector}; job=${job#_}
      script=$(draw_script "$job")
      set=(); [ -n "$(draw_settings "$job")" ] && set=("$(draw_settings "$job")")
      args=(--record-glyphs "$work/draw-$job.book" "$work/stage-linux" "$work/pages/$script" "$work/draw-$job.linux.prn" "${set[@]}")
      wargs=(--glyphs "$(winpath "$work/draw-$job.book")" "$wstage" "$(winpath "$work/pages/$script")"
        "$(winpath "$work/draw-$job.wine.prn")" "${set[@]}") ;;
  esac
  prefix=$WINEPREFIX
  if [[ $installs == *" $p "* ]]; then prefix="$work/prefix-$p"; copy_prefix "$prefix"; fi
  mkdir -p "$work/root-$p"
  (cd "$linux" && VPLX_ROOT="$work/root-$p" "./$exe" "${args[@]}") >"$work/$p.linux" 2>"$work/$p.linux.err" ||
    { echo "$p (Linux build) failed: $(tail -1 "$work/$p.linux" "$work/$p.linux.err")"; status=1; continue; }
  wstart=$(date +%s)
  (cd "$win" && WINEPREFIX="$prefix" timeout 600 "${display[@]}" "$wine" "./$exe.exe" "${wargs[@]}") >"$work/$p.wine" 2>"$work/$p.wine.err" ||
    { echo "$p (Windows build under Wine) failed: $(tail -1 "$work/$p.wine" "$work/$p.wine.err")"; status=1; continue; }
  if cmp -s "$work/$p.linux" "$work/$p.wine"; then
    echo "$p: $(wc -l <"$work/$p.wine") lines, the same under Wine as on Linux ($(( $(date +%s) - wstart )) s under Wine)"
  elif python3 tests/windows/compare_probe.py "$p" "$work/$p.linux" "$work/$p.wine" tests/windows/probe_differences.txt; then
    :  # only the known differences, each let through with its reason (probe_differences.txt)
  else
    diff "$work/$p.linux" "$work/$p.wine" | head -40 || true
    status=1
  fi
done
# 4. Every page of both sheets under Wine against the stand-in's: the same controls with the same
#    texts and states, their rectangles within the stated tolerance (compare_sheets.py), the
#    known differences listed with their reasons.
start=$(date +%s)
for s in document device device-user; do
  if [ ! -f "$sheets/linux/$s.txt" ] || [ ! -f "$sheets/windows/$s.txt" ]; then
    echo "the $s sheet: no control list from both builds"; status=1; continue
  fi
  python3 tests/windows/compare_sheets.py "$sheets/linux/$s.txt" "$sheets/windows/$s.txt" tests/windows/sheet_differences.txt |
    sed "s/^/$s sheet: /" || status=1
done
echo "sheets compared: $(( $(date +%s) - start )) s (pictures in $sheets)"

# 5. The drawing probe's job files: the same under Wine as on Linux, byte for byte, and the
#    Linux one the same as vplxprint's job of the same pages and settings on the same printer,
#    but for the job header's date and time (vplxprint's engine clock runs; the probe's is held).
#    vplxprint's fonts render the faces themselves: the text of the Windows build's job, drawn
#    from the glyph book, is checked against the faces' own.
for job in vector glyphs banded outlines; do
  p=draw_probe; [ "$job" = vector ] || p=draw_probe_$job
  set=(); [ -n "$(draw_settings "$job")" ] && set=(--set "$(draw_settings "$job")")
  linuxjob="$work/draw-$job.linux.prn" winejob="$work/draw-$job.wine.prn"
  if [ -s "$linuxjob" ] && [ -s "$winejob" ]; then
    if cmp -s "$linuxjob" "$winejob"; then
      echo "draw_probe ($job): the job file of $(wc -c <"$winejob") bytes is the same under Wine as on Linux"
    else
      echo "draw_probe ($job): the job file under Wine differs from the Linux build's: $(cmp "$linuxjob" "$winejob" 2>&1 | head -1)"
      status=1
    fi
    out=$("$linux/vplxprint" --root "$work/root-$p" --printer "VPLX Probe" --name draw_probe \
      --script "$work/pages/$(draw_script "$job")" "${set[@]}") || { echo "vplxprint failed: $out"; status=1; }
    vjob=$(printf '%s\n' "$out" | sed -n 's/^  (\(.*\))$/\1/p')
    if [ -n "$vjob" ] && python3 tests/windows/same_job.py "$vjob" "$linuxjob"; then
      echo "draw_probe ($job): the Linux build's job file is vplxprint's"
    else
      echo "draw_probe ($job): the Linux build's job file is not vplxprint's for the same pages"
      status=1
    fi
  else
    echo "draw_probe ($job): a job file is missing"
    status=1
  fi
  rm -f "$linuxjob" "$winejob"
done
# Device fonts: the device reports none of its own to GDI (DEVINFO's count), so every string
# reaches the driver in an engine font.
devfonts=$(sed -n 's/^DEVINFO:.* fonts \([0-9]*\) .*/\1/p' "$work/draw_probe.wine" 2>/dev/null)
echo "draw_probe: the device reports ${devfonts:-no count of} fonts of its own; its text came in the engine's fonts"

# 5b. The roads of a user's settings (roads_probe): each case of the probe's table (2-sided in
#     landscape, four pages per sheet, stapled with the finisher installed, copies and colour) on
#     the job's devmode, the application interface and the PJL interface, and the 2-sided case
#     on the document sheet too (its box clicked, under Xvfb), on the printer of an installation
#     of its own; the probe checks each road's job header (or command base) against the lines of
#     the model it names and names a failing case and road, and its file of header lines under
#     Wine must be the Linux build's, byte for byte.
cmake --build --preset asan -j "$jobs" --target roads_probe >/dev/null
prefix="$work/prefix-roads_probe"
copy_prefix "$prefix"
mkdir -p "$work/root-roads_probe"
wstart=$(date +%s)
roads_ok=1
(cd "$linux" && VPLX_ROOT="$work/root-roads_probe" ./roads_probe "$work/stage-linux" "$work/roads.linux.txt") \
  >"$work/roads.linux" 2>"$work/roads.linux.err" || roads_ok=0
(cd "$win" && WINEPREFIX="$prefix" timeout 300 xvfb-run -a "$wine" ./roads_probe.exe "$wstage" "$(winpath "$work/roads.wine.txt")") \
  >"$work/roads.wine" 2>"$work/roads.wine.err" || roads_ok=0
if [ "$roads_ok" -eq 0 ]; then
  for b in linux wine; do
    grep -v -e ': the [0-9]* lines of the model$' -e '^printer ' "$work/roads.$b" | sed "s/^/roads ($b): /"
    # (xvfb-run's own farewell, "X connection ... broken", is not the probe's.)
    grep -v '^X connection' "$work/roads.$b.err" | tail -1 | sed "s/^/roads ($b): /"
  done
  status=1
elif ! cmp -s "$work/roads.linux.txt" "$work/roads.wine.txt" || ! cmp -s "$work/roads.linux" "$work/roads.wine"; then
  echo "roads: the Windows build under Wine prints other header lines than the Linux build:"
  diff "$work/roads.linux.txt" "$work/roads.wine.txt" | head -40 || true
  diff "$work/roads.linux" "$work/roads.wine" | head -20 || true
  status=1
else
  echo "roads: $(grep -c ': the [0-9]* lines of the model$' "$work/roads.wine") roads of $(tail -1 "$work/roads.wine" | cut -d' ' -f1) cases" \
    "carry the model's lines, the same under Wine as on Linux ($(( $(date +%s) - wstart )) s for both)"
fi

# 6. The load-and-unload soak of every driver library under Wine: VPLX_SOAK_ROUNDS rounds each
#    (2,000 by default), every round a load, the status data and a free; the calls that make a
#    driver context (capabilities, devmode conversion, the job's check, the API and PJL
#    sessions) every 20th round, the sheet and the job every 100th (round 1 included), so that
#    the soak takes about 4 to 5 minutes on 2 cores (docs/test-time.md, "The soak under Wine").
rounds=${VPLX_SOAK_ROUNDS:-2000}
context_every=20 heavy_every=100
case "$rounds" in ''|*[!0-9]*|0) fail "VPLX_SOAK_ROUNDS must be a whole number of rounds, not \"$rounds\"" ;; esac
# Fewer rounds than the spacing: every kind in every round.
[ "$rounds" -ge "$heavy_every" ] || context_every=1 heavy_every=1
# A job of two pages: an empty one, then an area fill and a line.
printf 'page\nbrush solid 0000C0\nblt 100 100 1100 600 F0\npen 000000 0\nline 100 800 2000 800\n' >"$work/pages/soak.vps"
prefix="$work/prefix-soak_probe"
copy_prefix "$prefix"
start=$(date +%s)
# The installation runs without a display, and the Wine session it starts (its desktop process
# among them) outlives it by about a second: a soak that joined that session would find a
# desktop that can make no window, and its sheet would end unshown. So the session is let end
# first (wineserver -w), and the soak starts one of its own on Xvfb's display.
if ! (cd "$win" && WINEPREFIX="$prefix" timeout 600 "$wine" ./soak_probe.exe --install "$wstage") >"$work/soak.wine" 2>&1; then
  echo "soak_probe could not install the printer under Wine: $(tail -1 "$work/soak.wine")"
  status=1
elif ! WINEPREFIX="$prefix" timeout 60 "$wineserver" -w; then
  echo "soak_probe: the Wine session of the installation did not end within 60 s"
  status=1
elif (cd "$win" && WINEPREFIX="$prefix" timeout 5400 xvfb-run -a "$wine" ./soak_probe.exe \
      "$(winpath "$work/pages/soak.vps")" "$rounds" "$context_every" "$heavy_every") >"$work/soak.wine" 2>"$work/soak.wine.err"; then
  sed 's/^/soak: /' "$work/soak.wine"
else
  echo "soak_probe failed under Wine:"
  sed 's/^/soak: /' "$work/soak.wine"
  tail -3 "$work/soak.wine.err"
  status=1
fi
echo "soak: $(( $(date +%s) - start )) s"
[ "$status" -eq 0 ] || fail "a Wine test failed"
echo "windows tests passed"
