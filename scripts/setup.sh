#!/usr/bin/env bash
# Installs what building, testing, fuzzing and the format check need (Debian packages),
# skipping what is already there, and generates a decimal-comma locale for the test that the
# number parsing ignores the process locale.
set -euo pipefail
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
need=()
for pkg in cmake g++ make libgtest-dev libbenchmark-dev binutils libxml2-utils \
           clang libclang-rt-dev clang-format locales; do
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
