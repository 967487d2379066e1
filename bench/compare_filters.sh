#!/usr/bin/env bash
# Compares our Gaussian blur (sigma 2 and 20), unsharp mask and 3 x 3 median on a 24-megapixel
# RGB photo with libvips (the vips command) and OpenCV (python3 cv2), and prints the figures
# with their ratios.
#
#   bench/compare_filters.sh [build-dir]     builds bench_engine (Release) there if needed
#   BENCH_BIN=/path/to/bench_engine RUNS=5 bench/compare_filters.sh
#
# The photo is the benchmark's own (written as photo.ppm). OpenCV is timed in-process on the
# loaded array (both threads); libvips is timed as a process, minus the same process only copying
# the file, as close to its compute cost as its command line allows. CPU time (all threads) is
# shown beside the wall time: on a shared, busy machine it is the steadier figure.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-filter-rel}
runs=${RUNS:-5}

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
install() {
    echo "compare_filters: installing $*"
    $SUDO apt-get install -y -qq --no-install-recommends "$@" >/dev/null \
        || { $SUDO apt-get update -qq >/dev/null && $SUDO apt-get install -y -qq --no-install-recommends "$@" >/dev/null; }
}
# The system interpreter: Debian's python3-opencv is built for it, not for a user-installed one.
py=python3
if [ -x /usr/bin/python3 ]; then py=/usr/bin/python3; fi
command -v vips >/dev/null || install libvips-tools
command -v hyperfine >/dev/null || install hyperfine
$py -c 'import cv2' 2>/dev/null || install python3-opencv

bench=${BENCH_BIN:-}
if [ -z "$bench" ]; then
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    cmake --build "$build" --target bench_engine -j 2 >/dev/null
    bench=$build/bin/bench_engine
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export VIPS_CONCURRENCY=2

load0=$(cut -d' ' -f1 /proc/loadavg)
echo "== ours (bench_engine, $runs repetitions) =="
# The codec benchmark writes the photo as photo.ppm when VST_BENCH_SAMPLES is set.
VST_BENCH_SAMPLES="$work" "$bench" --benchmark_filter='^BM_PngDecode24mp(/|$)' \
    --benchmark_min_time=0.01 >/dev/null
"$bench" --benchmark_filter='^BM_(GaussianBlurSigma2|GaussianBlurSigma20|UnsharpMask|Median3x3)(/|$)' \
    --benchmark_repetitions="$runs" --benchmark_out=ours.json --benchmark_out_format=json
vips copy photo.ppm in.v

echo "== libvips (hyperfine, $runs runs) =="
hyperfine -N --warmup 1 --runs "$runs" --export-json vips.json \
    -n copy "vips copy in.v out.v" \
    -n gauss2 "vips gaussblur in.v out.v 2" \
    -n gauss20 "vips gaussblur in.v out.v 20" \
    -n unsharp "vips sharpen in.v out.v --sigma 2" \
    -n median "vips rank in.v out.v 3 3 4"

echo "== OpenCV (in-process, $runs runs) =="
PYTHONPATH="$root/bench" $py - "$runs" <<'PY'
import cv2, json, sys
from compare_table import best_ms
runs = int(sys.argv[1])
cv2.setNumThreads(2)
img = cv2.imread("photo.ppm", cv2.IMREAD_COLOR)

def unsharp():
    blur = cv2.GaussianBlur(img, (0, 0), 2)
    return cv2.addWeighted(img, 2.0, blur, -1.0, 0)

cases = {
    "gauss2": lambda: cv2.GaussianBlur(img, (0, 0), 2),
    "gauss20": lambda: cv2.GaussianBlur(img, (0, 0), 20),
    "unsharp": unsharp,
    "median": lambda: cv2.medianBlur(img, 3),
}
out = {}
for name, fn in cases.items():
    wall, cpu = best_ms(fn, runs)
    out[name] = {"wall": wall, "cpu": cpu}
json.dump(out, open("opencv.json", "w"))
PY

PYTHONPATH="$root/bench" python3 - "$load0" <<'PY'
import json, sys
from compare_table import ours, print_table, vips
wall, cpu = ours("ours.json")
v = {name: (w, c) for name, w, c in vips("vips.json")}
cv = json.load(open("opencv.json"))
rows = []
for label, bench, key in [("gauss sigma 2", "BM_GaussianBlurSigma2", "gauss2"),
                          ("gauss sigma 20", "BM_GaussianBlurSigma20", "gauss20"),
                          ("unsharp mask", "BM_UnsharpMask", "unsharp"),
                          ("median 3x3", "BM_Median3x3", "median")]:
    rows.append((label, wall[bench], cpu[bench], v[key][0] - v["copy"][0],
                 v[key][1] - v["copy"][1], cv[key]["wall"], cv[key]["cpu"]))
print_table(rows, sys.argv[1])
PY
