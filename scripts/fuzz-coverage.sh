#!/usr/bin/env bash
# Replays every fuzz target's corpus (fuzz/corpus/NAME, and the corpora of earlier runs in
# build/fuzz/runs when they exist) with clang's source coverage and lists the readers of outside
# input (scripts/fuzz-readers.txt) that no corpus reaches, with the targets' own coverage.
#
#   scripts/fuzz-coverage.sh [TARGET...]
#
# Builds the replay programs in build/coverage (clang, -fprofile-instr-generate
# -fcoverage-mapping). Exit 0 when every listed reader is reached, 1 when one is not, 2 for a
# wrong command line.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;; esac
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
objects=()
for t in "${targets[@]}"; do
  dirs=("fuzz/corpus/$t")
  for d in build/fuzz/runs/*/"$t"/corpus; do [ -d "$d" ] && dirs+=("$d"); done
  LLVM_PROFILE_FILE="$profiles/$t-%p.profraw" "$build/bin/fuzz_$t" "${dirs[@]}" >/dev/null 2>&1 || \
    echo "fuzz-coverage.sh: the replay of $t failed (a seed crashes it)" >&2
  objects+=(-object "$build/bin/fuzz_$t")
done
llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
# Every function with its execution count, by its plain name.
llvm-cov export -format=text -summary-only=false -instr-profile "$profiles/all.profdata" "${objects[@]:1}" 2>/dev/null |
  python3 -c '
import json, subprocess, sys
data = json.load(sys.stdin)
counts = {}
for d in data["data"]:
    for f in d.get("functions", []):
        # A function of internal linkage carries its file: "file.cpp:_ZL...".
        name = f["name"].split(":")[-1]
        counts[name] = max(counts.get(name, 0), f["count"])
names = sorted(counts)
# The plain identifier of every function: demangled, without its arguments and its scopes
# (static and anonymous-namespace functions too).
plain = subprocess.run(["llvm-cxxfilt"], input="\n".join(names), capture_output=True, text=True).stdout.split("\n")
reached = {}
for name, text in zip(names, plain):
    # ("(anonymous namespace)::" comes before the name: its bracket opens no argument list.)
    ident = text.replace("(anonymous namespace)::", "").split("(")[0].split("::")[-1].strip() or name
    reached[ident] = max(reached.get(ident, 0), counts[name])
listed = [l.split("#")[0].strip() for l in open("scripts/fuzz-readers.txt")]
listed = [l for l in listed if l]
missing = [l for l in listed if reached.get(l, 0) == 0]
for m in missing: print("not reached: " + m)
print("%d readers listed, %d not reached" % (len(listed), len(missing)))
sys.exit(1 if missing else 0)
'
