#!/usr/bin/env bash
# Compares our colour flood fill (24-MP photo, seed in the middle, tolerance 26 of 255 against
# the seed colour, 4-connected) with OpenCV's floodFill under the same rule (fixed range), both
# run by bench_paint on the same pixels, and prints their ratio.
#
#   bench/compare_fill.sh [build-dir]     builds bench_paint (Release) there if needed
#   BENCH_BIN=/path/to/bench_paint bench/compare_fill.sh
exec "$(dirname "$0")/compare_opencv_fill.sh" bench_paint FloodFill filled_MP \
    "flood fill 24 MP, tolerance 26" "$@"
