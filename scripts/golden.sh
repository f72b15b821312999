#!/usr/bin/env bash
# Regenerates the golden corpus (tests/golden/expected/) from this build, or checks it.
#   bash scripts/golden.sh            rewrite every case (review the result with git diff)
#   bash scripts/golden.sh CASE...    rewrite only these cases
#   bash scripts/golden.sh --check    compare without writing
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DVELKORN_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)" --target velkorn_golden_host velkorn_sim_cli >/dev/null
mode=(--update)
if [ "${1:-}" = "--check" ]; then mode=(); shift; fi
python3 tests/golden/golden.py --host build/velkorn-golden-host --sim build/velkorn-sim \
  --work build/golden-work "${mode[@]}" "$@"
