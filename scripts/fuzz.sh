#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each on its seed corpus for
# FUZZ_SECONDS seconds (default 30). A crash fails the script and leaves its input in
# build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVELKORN_FUZZ=ON -DVELKORN_TESTS=OFF -DVELKORN_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$(nproc)"

rm -rf build-fuzz/corpus
mkdir -p build-fuzz/artifacts
python3 fuzz/make_seeds.py build-fuzz/corpus

# Target, longest input, and the options it needs beyond the common ones.
run() {
  local target=$1 max_len=$2
  shift 2
  echo "== $target: ${seconds} s"
  build-fuzz/fuzz/"$target" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix=build-fuzz/artifacts/"$target"- "$@" build-fuzz/corpus/"$target"
}
run cfg_reader_fuzz 8192
run data_reader_fuzz 16384 -rss_limit_mb=2048
run inf_reader_fuzz 8192 -dict=fuzz/inf_reader.dict
run ext_reader_fuzz 8192 -dict=fuzz/ext_reader.dict
run dmf_reader_fuzz 16384 -dict=fuzz/dmf_reader.dict
run pipeline_fuzz 512
run configure_fuzz 8192
