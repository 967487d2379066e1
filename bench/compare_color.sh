#!/usr/bin/env bash
# Compares our levels and hue/saturation on a 24-megapixel RGB photo with libvips (the vips
# command) and OpenCV (python3 cv2) doing the same job, and prints the figures with their ratios.
#
#   bench/compare_color.sh [build-dir]     builds bench_engine (Release) there if needed
#   BENCH_BIN=/path/to/bench_engine RUNS=5 bench/compare_color.sh
#
# The photo is the benchmark's own (written as photo.ppm). OpenCV is timed in-process on the
# loaded array (both threads); libvips is timed as a process, minus the same process only copying
# the file, as close to its compute cost as its command line allows. CPU time (all threads) is
# shown beside the wall time: on a shared, busy machine it is the steadier figure.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-color-rel}
runs=${RUNS:-5}

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
install() {
    echo "compare_color: installing $*"
    $SUDO apt-get install -y -qq --no-install-recommends "$@" >/dev/null \
        || { $SUDO apt-get update -qq >/dev/null && $SUDO apt-get install -y -qq --no-install-recommends "$@" >/dev/null; }
}
command -v vips >/dev/null || install libvips-tools
command -v hyperfine >/dev/null || install hyperfine
# Debian's python3-opencv serves the system interpreter, which a python3 earlier in PATH may hide.
find_cv2() {
    for py in /usr/bin/python3 python3; do
        if "$py" -c 'import cv2' 2>/dev/null; then echo "$py"; return; fi
    done
}
cvpy=$(find_cv2)
if [ -z "$cvpy" ]; then install python3-opencv; cvpy=$(find_cv2); fi

bench=${BENCH_BIN:+$(realpath "$BENCH_BIN")}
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

load0=$(cut -d' ' -f1 /proc/loadavg)
echo "== ours (bench_engine, $runs repetitions) =="
# The codec benchmark writes the photo as photo.ppm when VST_BENCH_SAMPLES is set.
VST_BENCH_SAMPLES="$work" "$bench" --benchmark_filter='^BM_PngDecode24mp/' \
    --benchmark_min_time=0.01 >/dev/null
"$bench" --benchmark_filter='^BM_(Levels|HueSaturation)/' --benchmark_repetitions="$runs" \
    --benchmark_out=ours.json --benchmark_out_format=json

# Levels 20..235, gamma 1.2, the same on every channel, as a 256-entry table.
python3 - <<'PY'
vals = []
for v in range(256):
    t = min(max((v - 20) / (235 - 20), 0.0), 1.0) ** (1 / 1.2)
    vals.append(round(t * 255))
open("lut.mat", "w").write("256 1\n" + " ".join(map(str, vals)) + "\n")
PY
vips copy photo.ppm in.v
vips matrixload lut.mat lutd.v
vips cast lutd.v lut.v uchar

echo "== libvips (hyperfine, $runs runs) =="
hyperfine -N --warmup 1 --runs "$runs" --export-json vips.json \
    -n copy "vips copy in.v out.v" \
    -n levels "vips maplut in.v out.v lut.v" \
    -n huesat "sh -c 'vips colourspace in.v lch.v lch && vips linear lch.v lch2.v \"1 1.2 1\" \"0 0 30\" && vips colourspace lch2.v out.v srgb'"

echo "== OpenCV (in-process, $runs runs) =="
PYTHONPATH="$root/bench" "$cvpy" - "$runs" <<'PY'
import cv2, json, sys
from compare_table import best_ms
import numpy as np
runs = int(sys.argv[1])
cv2.setNumThreads(2)
img = cv2.imread("photo.ppm", cv2.IMREAD_COLOR)
lut = np.array([round(min(max((v - 20) / 215, 0.0), 1.0) ** (1 / 1.2) * 255) for v in range(256)],
               dtype=np.uint8)
hue_lut = np.array([(v + 15) % 180 if v < 180 else v for v in range(256)], dtype=np.uint8)
sat_lut = np.array([min(255, round(v * 1.2)) for v in range(256)], dtype=np.uint8)

def levels():
    return cv2.LUT(img, lut)

def huesat():
    h, s, v = cv2.split(cv2.cvtColor(img, cv2.COLOR_BGR2HSV))
    return cv2.cvtColor(cv2.merge((cv2.LUT(h, hue_lut), cv2.LUT(s, sat_lut), v)), cv2.COLOR_HSV2BGR)

out = {}
for name, fn in (("levels", levels), ("huesat", huesat)):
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
# hue/saturation takes three vips processes, so three file copies come off it.
for label, bench, key, copies in [("levels", "BM_Levels", "levels", 1),
                                  ("hue/saturation", "BM_HueSaturation", "huesat", 3)]:
    rows.append((label, wall[bench], cpu[bench], v[key][0] - copies * v["copy"][0],
                 v[key][1] - copies * v["copy"][1], cv[key]["wall"], cv[key]["cpu"]))
print_table(rows, sys.argv[1])
PY
