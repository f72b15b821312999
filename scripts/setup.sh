#!/usr/bin/env bash
# Installs what building, testing, fuzzing and the format check need (Debian packages),
# skipping what is already there, and generates a decimal-comma locale for the test that the
# number parsing ignores the process locale.
#   bash scripts/setup.sh            the Linux build and tests
#   bash scripts/setup.sh windows    also the 32-bit Windows cross-build (mingw-w64, GoogleTest
#                                    sources, llvm-dlltool and lld-link) and wine to run its programs
#   bash scripts/setup.sh windows64  the 64-bit Windows cross-build and wine64 instead of wine32
set -euo pipefail
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# Build and test tools; clang and its fuzzer runtime for the fuzz targets, clang-format for the
# format check, locales for the decimal-comma locale; the Python package's tests need pytest,
# dask.distributed and pandas, and venv, pip and setuptools for the install test; the tool's
# tests need pkg-config (installed tree), chromium (its html page rendered headless),
# librsvg2-bin (its SVG rendered) and a CJK font for the pages' Chinese text.
packages=(cmake g++ make libgtest-dev libbenchmark-dev binutils libxml2-utils
  clang libclang-rt-dev clang-format locales
  pkg-config chromium librsvg2-bin fonts-wqy-zenhei
  python3-pytest python3-distributed python3-pandas python3-venv python3-pip python3-setuptools python3-wheel)
if [ "${1:-}" = "windows" ]; then
  # llvm (llvm-dlltool) makes the import library for Microsoft's linker; lld (lld-link) links the
  # check of it.
  packages+=(g++-mingw-w64-i686 binutils-mingw-w64-i686 googletest wine wine32 llvm lld)
  # wine32 is an i386 package.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
elif [ "${1:-}" = "windows64" ]; then
  # The 64-bit Windows build and wine64, for machines that execute no 32-bit programs.
  packages+=(g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 googletest wine64 llvm lld)
fi
need=()
for pkg in "${packages[@]}"; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
command -v python3 >/dev/null 2>&1 || need+=(python3)
if [ "${#need[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
