#!/usr/bin/env bash
# Compares our colour flood fill (24-MP photo, seed in the middle, tolerance 26 of 255 against
# the seed colour, 4-connected) with OpenCV's floodFill on the same image with the same rule
# (FLOODFILL_FIXED_RANGE), and prints both with their ratio.
#
#   bench/compare_fill.sh [build-dir]     builds bench_paint (Release) there if needed
#   BENCH_BIN=/path/to/bench_paint RUNS=5 bench/compare_fill.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${RUNS:-5}
py=python3
if [ -x /usr/bin/python3 ]; then py=/usr/bin/python3; fi
$py -c 'import cv2' 2>/dev/null || apt-get install -y -qq --no-install-recommends python3-opencv >/dev/null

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
cd "$work"
load0=$(cut -d' ' -f1 /proc/loadavg)
VST_BENCH_SAMPLES="$work" "$bench" --benchmark_filter='^BM_FloodFill24MP' \
    --benchmark_out=ours.json --benchmark_out_format=json >/dev/null

PYTHONPATH="$root/bench" $py - "$runs" "$load0" <<'PY'
import cv2, json, sys, numpy as np
from compare_table import best_ms
runs, load0 = int(sys.argv[1]), sys.argv[2]
img = cv2.imread("fill.ppm", cv2.IMREAD_COLOR)
h, w = img.shape[:2]
def fill():
    work = img.copy()
    mask = np.zeros((h + 2, w + 2), np.uint8)
    return cv2.floodFill(work, mask, (3000, 2000), (0, 0, 255), (26, 26, 26), (26, 26, 26),
                         4 | cv2.FLOODFILL_FIXED_RANGE)[0]
# Both figures include copying the image: ours detaches the strips the fill writes.
cv_wall, _ = best_ms(fill, runs)
ours = [b for b in json.load(open("ours.json"))["benchmarks"] if b["name"].startswith("BM_FloodFill24MP")][0]
ours_ms = ours["real_time"]
print(f"flood fill 24 MP, tolerance 26: ours {ours_ms:.1f} ms ({ours['filled_MP']:.2f} MP filled), "
      f"OpenCV {cv_wall:.1f} ms ({fill()/1e6:.2f} MP), ratio {ours_ms / cv_wall:.2f} (load {load0})")
PY
