#!/usr/bin/env bash
# Installs what building and testing need (Debian packages), skipping what is already there.
#   bash scripts/setup.sh            the Linux build and tests
#   bash scripts/setup.sh windows    also the 32-bit Windows cross-build (mingw-w64, GoogleTest
#                                    sources) and wine to run its programs
set -euo pipefail
# Build and test tools; the Python package's tests need pytest, dask.distributed and pandas, and
# venv, pip and setuptools for the install test.
packages=(cmake g++ make libgtest-dev libbenchmark-dev binutils libxml2-utils
  python3-pytest python3-distributed python3-pandas python3-venv python3-pip python3-setuptools python3-wheel)
if [ "${1:-}" = "windows" ]; then
  packages+=(g++-mingw-w64-i686 binutils-mingw-w64-i686 googletest wine wine32)
  # wine32 is an i386 package.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    [ "$(id -u)" -ne 0 ] && SUDO_ARCH="sudo" || SUDO_ARCH=""
    $SUDO_ARCH dpkg --add-architecture i386
  fi
fi
need=()
for pkg in "${packages[@]}"; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
command -v python3 >/dev/null 2>&1 || need+=(python3)
if [ "${#need[@]}" -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
