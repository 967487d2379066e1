#!/usr/bin/env bash
# Compares our magic wand (24-MP photo, seed in the middle, tolerance 20 %: each channel within
# 51 of the seed's, 4-connected) with OpenCV's floodFill under the same rule (fixed range, mask
# only), both run by bench_selection on the same pixels, and prints their ratio.
#
#   bench/compare_wand.sh [build-dir]     builds bench_selection (Release) there if needed
#   BENCH_BIN=/path/to/bench_selection bench/compare_wand.sh
exec "$(dirname "$0")/compare_opencv_fill.sh" bench_selection MagicWand selected_MP \
    "magic wand 24 MP, tolerance 20" "$@"
