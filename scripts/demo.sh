#!/usr/bin/env bash
# Sets up, builds, and runs the main job on the embedded default model in the machine root
# ./.vplx-root (or $VPLX_ROOT).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)"
export VPLX_ROOT="${VPLX_ROOT:-$PWD/.vplx-root}"
exec build/default/bin/vplxctl demo
