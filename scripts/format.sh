#!/usr/bin/env bash
# Formats the tree's C and C++ sources with clang-format and the root's .clang-format.
#   scripts/format.sh            rewrite every source file that is not formatted
#   scripts/format.sh --check    change nothing; list each file that is not formatted, exit 1 if any
#   scripts/format.sh --help     this text
# The files: the ones git knows (*.c, *.cc, *.cpp, *.h, *.hpp) under common/ ui64/ gr64/ exclude/
# statusdata/ platform/ tools/ tests/ bench/ fuzz/, but not test inputs in a fixtures/ folder; the
# data tables (common/settings/tables/) have a .clang-format that turns formatting off. CLANG_FORMAT
# names the program (default clang-format); its major version must be the one the configuration
# was measured with (14), as other versions break some lines otherwise. Exit codes: 0 done
# (--check: all formatted), 1 a file is not formatted (--check), clang-format failed or is
# missing, 2 a wrong command line.
set -euo pipefail
readonly folders=(common ui64 gr64 exclude statusdata platform tools tests bench fuzz)
readonly major=14

check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "format.sh: unknown argument \"$1\" (format.sh --help says what it takes)" >&2; exit 2 ;;
esac
if [ $# -gt 1 ]; then
  echo "format.sh: takes at most one argument, not $# (format.sh --help says what it takes)" >&2
  exit 2
fi

cd "$(dirname "$0")/.."
cf=${CLANG_FORMAT:-clang-format}
if ! command -v "$cf" >/dev/null 2>&1; then
  echo "format.sh: $cf is not installed (set CLANG_FORMAT to the clang-format $major program)" >&2
  exit 1
fi
found=$("$cf" --version | sed -n 's/.*version \([0-9][0-9]*\)\..*/\1/p')
if [ "$found" != "$major" ]; then
  echo "format.sh: $cf is version ${found:-unknown}, the configuration is for clang-format $major (set CLANG_FORMAT)" >&2
  exit 1
fi

# Test fixtures are inputs laid out as their tests read them (line numbers, spacing): left alone.
mapfile -t files < <(git ls-files -- "${folders[@]}" | grep -E '\.(c|cc|cpp|h|hpp)$' | grep -v '/fixtures/')
if [ "$check" = 1 ]; then
  bad=0
  for f in "${files[@]}"; do
    if ! "$cf" --style=file "$f" | cmp -s - "$f"; then
      echo "$f: not formatted (scripts/format.sh formats it)"
      bad=$((bad + 1))
    fi
  done
  if [ "$bad" -gt 0 ]; then
    echo "format.sh: $bad of ${#files[@]} files not formatted" >&2
    exit 1
  fi
  echo "format.sh: all ${#files[@]} files formatted"
  exit 0
fi
printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc 2>/dev/null || echo 2)" "$cf" --style=file -i
# A few declarations (a function pointer whose parameters do not fit the line) reach their final
# form in the second pass: format again what a pass still changes, until nothing changes.
for pass in 2 3; do
  again=()
  for f in "${files[@]}"; do
    "$cf" --style=file "$f" | cmp -s - "$f" || again+=("$f")
  done
  [ ${#again[@]} -eq 0 ] && break
  "$cf" --style=file -i "${again[@]}"
done
for f in "${files[@]}"; do
  if ! "$cf" --style=file "$f" | cmp -s - "$f"; then
    echo "format.sh: $f changes at every pass of $cf" >&2
    exit 1
  fi
done
echo "format.sh: ${#files[@]} files formatted"
