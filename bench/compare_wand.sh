#!/usr/bin/env bash
# Compares our magic wand (24-MP photo, seed in the middle, tolerance 20 %: each channel within
# 51 of the seed's, 4-connected) with OpenCV's floodFill under the same rule (fixed range, mask
# only), both run by bench_selection on the same pixels, and prints their ratio.
#
#   bench/compare_wand.sh [build-dir]     builds bench_selection (Release) there if needed
#   BENCH_BIN=/path/to/bench_selection bench/compare_wand.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bench=${BENCH_BIN:-}
if [ -z "$bench" ]; then
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    cmake --build "$build" --target bench_selection -j 2 >/dev/null
    bench=$build/bin/bench_selection
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
load0=$(cut -d' ' -f1 /proc/loadavg)
"$bench" --benchmark_filter='^BM_(MagicWand|OpenCvFloodFill)24MP' \
    --benchmark_out="$work/wand.json" --benchmark_out_format=json >/dev/null
python3 - "$work/wand.json" "$load0" <<'PY'
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
ours, cv = runs["BM_MagicWand24MP"], runs["BM_OpenCvFloodFill24MP"]
print(f"magic wand 24 MP, tolerance 20: ours {ours['real_time']:.1f} ms "
      f"({ours['selected_MP']:.2f} MP), OpenCV {cv['real_time']:.1f} ms ({cv['selected_MP']:.2f} MP), "
      f"ratio {ours['real_time'] / cv['real_time']:.2f} (load {sys.argv[2]})")
PY
