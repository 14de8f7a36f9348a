#!/usr/bin/env bash
# The main job, as a story: sets up a machine root of its own (build/default/demo-root, made
# afresh on every run, so that every run tells the same story) with the embedded default model
# as the printer "VPLX Sample" and shows its default devmode and what it tells applications;
# prints a two-page job through the graphics driver and decodes the VPLX stream the printer
# receives; prints a page of shapes, lines, clips and bitmaps (docs/shapes/shapes.vps) and
# renders its stream back into a picture; then opens the document sheet as the printing
# preferences, changes copies and orientation by script (docs/sheets/preferences.txt), prints a
# page with them (docs/sheets/preferences-page.vps) and shows what changed.
# The first run builds every tool the README names, with the libraries they load, into
# build/default/bin (about 3 to 4 minutes on two cores without a compiler cache, under a minute
# with a warm one); later runs only check them.
# The build's own output goes to build/default/demo-build.log.
set -euo pipefail
# No arguments: --help shows what the script does, anything else is a mistake.
if [ $# -gt 0 ]; then
  case "$1" in
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "demo.sh: takes no arguments, not \"$1\" (demo.sh --help says what it does)" >&2; exit 2 ;;
  esac
fi
cd "$(dirname "$0")/.."
top=$PWD
scripts/setup.sh
log=$top/build/default/demo-build.log
mkdir -p build/default
# What the demo runs: the machine tool, the print tool (with the graphics driver and the output
# library it loads), the stream decoder, the printer interface with its tool, and the model's
# language and text libraries; and the README's other tools, so that each is there to try after
# the demo: the description, context and storage tools, the application library's tool and the
# status monitor's.
targets=(vplxctl vplxprint vplxstream vplxgr VX95C124 res_VX95R1us_DLL vplxui vplxprops res_VX95H1us_DLL
         vplxdesc vplxctx vplxstore vplxapp vplxstatus)
started=$SECONDS
if [ -x build/default/bin/vplxprops ]; then
  printf 'checking the build of %s ... ' "${targets[*]}"
else
  printf 'building %s (the first run: about 3 to 4 minutes on two cores) ... ' "${targets[*]}"
fi
if ! { cmake --preset default && cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"; } >"$log" 2>&1; then
  echo "failed; the end of $log:"
  tail -n 30 "$log"
  exit 1
fi
echo "done in $((SECONDS - started)) s"
# A root of the demo's own, made afresh: what an earlier run stored (its preferences, its jobs)
# never changes this run's story.
export VPLX_ROOT="$top/build/default/demo-root"
rm -rf "$VPLX_ROOT"
bin=$top/build/default/bin
out=$top/build/default/demo-output
rm -rf "$out"
mkdir -p "$out"

echo
echo "== 1. The machine root, the driver and the printer"
"$bin/vplxctl" demo

echo
echo "== 1b. What the printer interface tells applications (DrvDeviceCapabilities): papers, trays, resolutions, ..."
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
echo "(a line per record: its offset, kind, length and text; a long text below it, a line of it per line;"
echo " indented with +, the drawing commands of a block)"
"$bin/vplxstream" "$job"

echo
echo "== 4. A shapes page: paths, pens, brushes, clips, raster operations and bitmaps"
shapes=$("$bin/vplxprint" --printer "VPLX Sample" --script docs/shapes/shapes.vps --color --name "VPLX shapes")
echo "$shapes"
shapesJob=$(printf '%s\n' "$shapes" | sed -n 's/^ *(\(.*\))$/\1/p' | tail -1)
"$bin/vplxstream" "$shapesJob" | grep -c '^  +' | sed 's/^/records in the page: /'
"$bin/vplxstream" --png "$out/shapes" "$shapesJob"
echo "open $out/shapes/page-1.png to see the printed page, rendered back from its records"

echo
echo "== 5. The document sheet: the printing preferences changed by a script, then a page printed with them"
echo "(the same page before and after: an arrow to its top edge shows which way it was printed)"
one() {
  "$bin/vplxprint" --printer "VPLX Sample" --script docs/sheets/preferences-page.vps --name "VPLX preferences" |
    sed -n 's/^ *(\(.*\))$/\1/p' | tail -1
}
beforeJob=$(one)
echo "-- the sheet, played by docs/sheets/preferences.txt (set copies 2 and landscape, look at the Basic tab, OK):"
"$bin/vplxprops" sheet --printer "VPLX Sample" --doc --preferences --script docs/sheets/preferences.txt --png "$out/sheet"
afterJob=$(one)
echo "-- the PJL lines of the job header that changed, before (<) and after (>):"
diff <(tr '\r' '\n' <"$beforeJob" | grep -a '^@PJL') <(tr '\r' '\n' <"$afterJob" | grep -a '^@PJL') || true
echo "-- the records of the page that changed:"
diff <("$bin/vplxstream" "$beforeJob" | grep -v '^    "') <("$bin/vplxstream" "$afterJob" | grep -v '^    "') | grep -c '^[<>]' |
  sed 's/^/lines of the decoded stream that differ: /' || true
"$bin/vplxstream" --png "$out/before" "$beforeJob"
"$bin/vplxstream" --png "$out/after" "$afterJob"
echo
echo "the pictures:"
echo "  $out/sheet/sheet-1002.png    the sheet's Basic page as the user left it"
echo "  $out/before/page-1.png       the page printed before (portrait, one copy)"
echo "  $out/after/page-1.png        the page printed after (landscape; the header asks for 2 copies)"
echo "the machine root of this run: $VPLX_ROOT (made afresh by the next run)"
