#!/usr/bin/env bash
# The main job, as a story: sets up the machine root ./.vplx-root (or $VPLX_ROOT) with the
# embedded default model as the printer "VPLX Sample" and shows its default devmode, prints a
# two-page job through the graphics driver, decodes the VPLX stream the printer receives, and
# prints a page of shapes, lines, clips and bitmaps (docs/shapes/shapes.vps) whose stream is
# rendered back into a PNG beside the job file; then opens the document sheet as the printing
# preferences, changes copies and orientation by script (docs/sheets/preferences.txt), prints a
# page with them and shows the difference in the decoded stream.
# Builds only the programs it runs; the build's own output goes to build/default/demo-build.log.
set -euo pipefail
# No arguments: --help shows what the script does, anything else is a mistake.
if [ $# -gt 0 ]; then
  case "$1" in
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "demo.sh: takes no arguments, not \"$1\" (demo.sh --help says what it does)" >&2; exit 2 ;;
  esac
fi
cd "$(dirname "$0")/.."
scripts/setup.sh
log=build/default/demo-build.log
mkdir -p build/default
# What the demo runs: the machine tool, the print tool (with the graphics driver and the output
# library it loads), the stream decoder, the printer interface with its tool, and the model's
# language and text libraries.
targets=(vplxctl vplxprint vplxstream vplxgr VX95C124 res_VX95R1us_DLL vplxui vplxprops res_VX95H1us_DLL)
printf 'building %s ... ' "${targets[*]}"
if ! { cmake --preset default && cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"; } >"$log" 2>&1; then
  echo "failed; the end of $log:"
  tail -n 30 "$log"
  exit 1
fi
echo "done"
export VPLX_ROOT="${VPLX_ROOT:-$PWD/.vplx-root}"
bin=build/default/bin

echo
echo "== 1. The machine root, the driver and the printer"
"$bin/vplxctl" demo

echo
echo "== 1b. What the printer interface tells applications: papers, trays, resolutions, ..."
"$bin/vplxprops" caps --printer "VPLX Sample"

echo
echo "== 1c. A job through a printer DC: the printer interface hears the document and its pages"
"$bin/vplxprops" events --printer "VPLX Sample" --pages 2 --name "VPLX events"

echo
echo "== 2. A job of two pages, printed through the graphics driver"
printed=$("$bin/vplxprint" --printer "VPLX Sample" --pages 2 --name "VPLX demo")
echo "$printed"
job=$(printf '%s\n' "$printed" | sed -n 's/^ *(\(.*\))$/\1/p' | tail -1)

echo
echo "== 3. The job as the printer receives it: PJL text and VPLX records"
echo "(a line per record: its offset, kind, length and text; indented, the commands of a block)"
"$bin/vplxstream" "$job"

echo
echo "== 4. A shapes page: paths, pens, brushes, clips, raster operations and bitmaps"
shapes=$("$bin/vplxprint" --printer "VPLX Sample" --script docs/shapes/shapes.vps --color --name "VPLX shapes")
echo "$shapes"
shapesJob=$(printf '%s\n' "$shapes" | sed -n 's/^ *(\(.*\))$/\1/p' | tail -1)
"$bin/vplxstream" "$shapesJob" | grep -c '^  +' | sed 's/^/records in the page: /'
pages="${shapesJob%.*}-pages"
mkdir -p "$pages"
"$bin/vplxstream" --png "$pages" "$shapesJob"
echo "open $pages/page-1.png to see the printed page, rendered back from its records"

echo
echo "== 5. The document sheet: the printing preferences changed by a script, then a page printed with them"
echo "(first a page with the preferences as they are, then the sheet, then the same page again)"
one() { "$bin/vplxprint" --printer "VPLX Sample" --pages 1 --name "VPLX preferences" | sed -n 's/^ *(\(.*\))$/\1/p' | tail -1; }
beforeJob=$(one)
sheetPics=build/default/demo-sheet
rm -rf "$sheetPics"
"$bin/vplxprops" sheet --printer "VPLX Sample" --doc --preferences --script docs/sheets/preferences.txt --png "$sheetPics"
afterJob=$(one)
echo "-- the decoded stream, before (<) and after (>) the sheet:"
diff <("$bin/vplxstream" "$beforeJob") <("$bin/vplxstream" "$afterJob") || true
echo "-- the PJL lines that changed:"
diff <(tr '\r' '\n' <"$beforeJob" | grep -a '^@PJL') <(tr '\r' '\n' <"$afterJob" | grep -a '^@PJL') || true
afterPages="${afterJob%.*}-pages"
mkdir -p "$afterPages"
"$bin/vplxstream" --png "$afterPages" "$afterJob"
echo "open $sheetPics/sheet-1002.png for the sheet's Basic page as the user left it, and"
echo "$afterPages/page-1.png for the page printed with the new preferences"
