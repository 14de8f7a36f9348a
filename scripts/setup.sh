#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail
# No arguments: --help shows what the script does, anything else is a mistake.
if [ $# -gt 0 ]; then
  case "$1" in
    -h|--help) sed -n '2,2p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "setup.sh: takes no arguments, not \"$1\" (setup.sh --help says what it does)" >&2; exit 2 ;;
  esac
fi
pkgs=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev libxxhash-dev zlib1g-dev libpng-dev libfreetype-dev fonts-dejavu-core sqlite3 ccache)
# python3 runs the build's table generators (ui64/pages/gen_pages.py).
pkgs+=(python3)
# libcups is the yardstick of the description parse benchmark only (bench/desc_parse.cpp).
pkgs+=(libcups2-dev)
# The test build (the asan preset) compiles with clang and links with lld; llvm-symbolizer (llvm)
# gives the sanitizers' stacks their files and lines. The fuzz preset uses the same three.
pkgs+=(clang libclang-rt-dev lld llvm)
# The Windows build (the windows preset) and its tests: the mingw-w64 cross compiler (its win32
# thread model: cmake/mingw-w64-x86_64.cmake says why) with its
# binutils (windres, objdump), Wine to run the DLLs, file to check what was built, and Xvfb
# (with xauth for xvfb-run) for the windows of the property sheet the tests open under Wine.
pkgs+=(g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 wine64 file xvfb xauth)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
