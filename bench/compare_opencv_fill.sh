#!/usr/bin/env bash
# Runs one of our flood fills and OpenCV's floodFill under the same rule from the same
# benchmark binary (BM_<ours>24MP and BM_OpenCvFloodFill24MP) and prints both with their ratio.
# Called by compare_wand.sh and compare_fill.sh.
#
#   bench/compare_opencv_fill.sh <target> <ours> <counter> <label> [build-dir]
#   BENCH_BIN=/path/to/<target> overrides the build.
set -euo pipefail

target=$1 ours=$2 counter=$3 label=$4
root=$(cd "$(dirname "$0")/.." && pwd)
build=${5:-$root/build}
bench=${BENCH_BIN:-}
if [ -z "$bench" ]; then
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    cmake --build "$build" --target "$target" -j 2 >/dev/null
    bench=$build/bin/$target
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
load0=$(cut -d' ' -f1 /proc/loadavg)
"$bench" --benchmark_filter="^BM_($ours|OpenCvFloodFill)24MP" \
    --benchmark_out="$work/fill.json" --benchmark_out_format=json >/dev/null
python3 - "$work/fill.json" "$load0" "$ours" "$counter" "$label" <<'PY'
import json, sys
path, load, name, counter, label = sys.argv[1:]
runs = {b["name"].split("/")[0]: b for b in json.load(open(path))["benchmarks"]}
ours, cv = runs[f"BM_{name}24MP"], runs["BM_OpenCvFloodFill24MP"]
print(f"{label}: ours {ours['real_time']:.1f} ms ({ours[counter]:.2f} MP), "
      f"OpenCV {cv['real_time']:.1f} ms ({cv[counter]:.2f} MP), "
      f"ratio {ours['real_time'] / cv['real_time']:.2f} (load {load})")
PY
