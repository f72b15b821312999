#!/usr/bin/env bash
# Builds the library, the tool and the tests, and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DVELKORN_WERROR=ON -DVELKORN_TESTS=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The suite again, golden corpus included, at each narrower kernel level this processor runs,
# forced through VELKORN_KERNELS (the run above took the widest; src/platform/kernel_level.h).
levels="portable sse2"
if grep -qw avx512vbmi2 /proc/cpuinfo; then levels="$levels avx2"; fi
for level in $levels; do
  echo "kernel level $level"
  VELKORN_KERNELS=$level ctest --test-dir build --output-on-failure -j"$(nproc)" -E '^(InstallTree|Layering)\.'
done

# The Python package's tests, run by an interpreter that has Debian's pytest and distributed
# (the first python3 on the PATH may be another installation without them).
python=""
for candidate in /usr/bin/python3 "$(command -v python3 || true)"; do
  if [ -x "$candidate" ] && "$candidate" -c "import pytest, distributed, pandas" >/dev/null 2>&1; then
    python="$candidate"
    break
  fi
done
if [ -z "$python" ]; then
  echo "no python3 with pytest, distributed and pandas (scripts/setup.sh installs them)" >&2
  exit 1
fi
VELKORN_BUILD_DIR="$PWD/build" "$python" -m pytest -q -p no:cacheprovider python/tests
