#!/usr/bin/env bash
# Sets up, builds, and runs the main job on the embedded default model in the machine root
# ./.vplx-root (or $VPLX_ROOT): sets up the printer "VPLX Sample" and shows its default devmode,
# prints a two-page job through the graphics driver and decodes the VPLX stream it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)"
export VPLX_ROOT="${VPLX_ROOT:-$PWD/.vplx-root}"
bin=build/default/bin
"$bin/vplxctl" demo
echo
printed=$("$bin/vplxprint" --printer "VPLX Sample" --pages 2 --name "VPLX demo")
echo "$printed"
job=$(printf '%s\n' "$printed" | sed -n 's/^ *(\(.*\))$/\1/p' | tail -1)
echo
exec "$bin/vplxstream" "$job"
