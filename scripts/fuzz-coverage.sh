#!/usr/bin/env bash
# Replays every fuzz target's corpus (fuzz/corpus/NAME, and the corpora of earlier runs in
# build/fuzz/runs when they exist) with clang's source coverage and checks that every reader of
# outside input the sources hold (scripts/fuzz_readers.py) is reached by the targets that
# fuzz/readers.txt declares for it; prints the lines and functions of the driver's folders the
# corpora reach.
#
#   scripts/fuzz-coverage.sh [TARGET...]
#
# Builds the replay programs in build/coverage (clang, -fprofile-instr-generate
# -fcoverage-mapping); build/coverage/reached.txt keeps what each target reaches ("TARGET FILE
# FUNCTION"). With TARGET only the readers declared for those targets are checked. With
# VPLX_COVERAGE_SEEDS_ONLY set only the seeds of fuzz/corpus are replayed (what a clean clone
# has). Exit 0 when every reader is reached, 1 when one is not, 2 for a wrong command line.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;; esac
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then for f in fuzz/*.cmake; do targets+=("$(basename "$f" .cmake)"); done; fi
for t in "${targets[@]}"; do [ -f "fuzz/$t.cmake" ] || { echo "fuzz-coverage.sh: no fuzz target named '$t'" >&2; exit 2; }; done
for tool in clang++ llvm-profdata llvm-cov llvm-cxxfilt; do
  command -v "$tool" >/dev/null || { echo "fuzz-coverage.sh: $tool is missing (scripts/setup.sh installs clang and llvm)" >&2; exit 1; }
done
build=build/coverage
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
  >/dev/null
# (Programs the build runs are instrumented too: their profiles stay in the build folder.)
LLVM_PROFILE_FILE="$PWD/$build/build-%p.profraw" cmake --build "$build" -j "${VPLX_COVERAGE_JOBS:-4}" --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null
profiles=$build/profiles
rm -rf "$profiles"
mkdir -p "$profiles"
reached=$build/reached.txt
: > "$reached"
# The driver's libraries the targets load: their functions count as well.
libs=()
for l in "$build"/bin/*.dll "$build"/bin/*.so "$build"/driverfiles/*.DLL "$build"/driverfiles/*.dll; do
  [ -f "$l" ] && head -c 4 "$l" | grep -q ELF && libs+=(-object "$l")
done
for t in "${targets[@]}"; do
  dirs=("fuzz/corpus/$t")
  if [ -z "${VPLX_COVERAGE_SEEDS_ONLY:-}" ]; then
    for d in build/fuzz/runs/*/"$t"/corpus; do [ -d "$d" ] && dirs+=("$d"); done
  fi
  LLVM_PROFILE_FILE="$profiles/$t-%p.profraw" "$build/bin/fuzz_$t" "${dirs[@]}" >/dev/null 2>&1 || \
    echo "fuzz-coverage.sh: the replay of $t failed (a seed crashes it)" >&2
  llvm-profdata merge -sparse "$profiles/$t"-*.profraw -o "$profiles/$t.profdata"
  # Every function the target's corpus runs, by its file and its plain name.
  llvm-cov export -format=text -summary-only=false -skip-expansions -instr-profile "$profiles/$t.profdata" \
    "$build/bin/fuzz_$t" "${libs[@]}" 2>/dev/null | python3 scripts/coverage_functions.py "$t" "$PWD" >> "$reached"
done
llvm-profdata merge -sparse "$profiles"/*.profdata -o "$profiles/all.profdata"
objects=()
for t in "${targets[@]}"; do objects+=(-object "$build/bin/fuzz_$t"); done
# The lines and functions of the driver's folders that some corpus reaches.
llvm-cov report -instr-profile "$profiles/all.profdata" "${objects[@]:1}" "${libs[@]}" common ui64 gr64 exclude statusdata 2>/dev/null |
  awk '$1 == "TOTAL" { printf "fuzz-coverage.sh: driver lines %s reached (%d of %d), functions %s (%d of %d)\n", $10, $8 - $9, $8, $7, $5 - $6, $5 }'
only=()
[ $# -gt 0 ] && only=(--targets "${targets[@]}")
python3 scripts/fuzz_readers.py --reached "$reached" "${only[@]}"
