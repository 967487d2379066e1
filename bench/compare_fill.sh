#!/usr/bin/env bash
# Compares our colour flood fill (24-MP photo, seed in the middle, tolerance 26 of 255 against
# the seed colour, 4-connected) with OpenCV's floodFill under the same rule (fixed range), both
# run by bench_paint on the same pixels, and prints their ratio.
#
#   bench/compare_fill.sh [build-dir]     builds bench_paint (Release) there if needed
#   BENCH_BIN=/path/to/bench_paint bench/compare_fill.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bench=${BENCH_BIN:-}
if [ -z "$bench" ]; then
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    cmake --build "$build" --target bench_paint -j 2 >/dev/null
    bench=$build/bin/bench_paint
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
load0=$(cut -d' ' -f1 /proc/loadavg)
"$bench" --benchmark_filter='^BM_(FloodFill|OpenCvFloodFill)24MP' \
    --benchmark_out="$work/fill.json" --benchmark_out_format=json >/dev/null
python3 - "$work/fill.json" "$load0" <<'PY'
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
ours, cv = runs["BM_FloodFill24MP"], runs["BM_OpenCvFloodFill24MP"]
print(f"flood fill 24 MP, tolerance 26: ours {ours['real_time']:.1f} ms "
      f"({ours['filled_MP']:.2f} MP filled), OpenCV {cv['real_time']:.1f} ms ({cv['filled_MP']:.2f} MP), "
      f"ratio {ours['real_time'] / cv['real_time']:.2f} (load {sys.argv[2]})")
PY
