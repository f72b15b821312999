#!/usr/bin/env bash
# Builds the tool and analyses a shipped recording (in a scratch copy: reports are written
# beside the recording).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target velkorn_cli
work=$(mktemp -d)
cp samples/line_an_fault/LINE_AN.* "$work"/
./build/velkorn analyse "$work/LINE_AN.CFG"
echo "reports in $work:"; ls "$work"
