"""What the comparison scripts share: the timing of in-process runs and the table they print,
ours beside libvips and OpenCV, wall and CPU time."""
import json
import os
import time


def best_ms(fn, runs):
    """Minimum wall and CPU ms (all threads) of `runs` calls of fn, after one call to warm up."""
    fn()
    wall = cpu = float("inf")
    for _ in range(runs):
        t, c = time.perf_counter(), time.process_time()
        fn()
        wall = min(wall, time.perf_counter() - t)
        cpu = min(cpu, time.process_time() - c)
    return wall * 1000, cpu * 1000


def ours(path):
    """Minimum wall and CPU ms per benchmark name of a Google Benchmark JSON file."""
    wall, cpu = {}, {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"].split("/")[0]
        wall[name] = min(wall.get(name, float("inf")), b["real_time"])
        cpu[name] = min(cpu.get(name, float("inf")), b["cpu_time"])
    return wall, cpu


def vips(path):
    """(command or name, minimum wall ms, mean CPU ms) per entry of a hyperfine JSON file, in order."""
    return [(r["command"], r["min"] * 1000, (r["user"] + r["system"]) * 1000)
            for r in json.load(open(path))["results"]]


def print_table(rows, load_at_start, first="case"):
    """rows: (label, ours wall, ours CPU, libvips wall, libvips CPU, OpenCV wall, OpenCV CPU).
    A libvips figure at or below zero (its work lost in the noise of its file copy) shows as n/a
    and is left out of the ratio."""
    def shown(x):
        return f"{x:>9.1f}" if x > 0 else f"{'n/a':>9}"

    def ratio(o, v, c):
        return o / min(v if v > 0 else float("inf"), c)

    print()
    print("ms, minimum of the runs (libvips CPU: mean), libvips less its file copy;"
          " ratio = ours / faster other; target <= 1.0 (1.5 at most)")
    print(f"load average {load_at_start} at the start, {os.getloadavg()[0]:.2f} at the end")
    print(f"{first:<20}{'ours':>9}{'libvips':>9}{'OpenCV':>9}{'ratio':>8}"
          f"{'CPU ours':>10}{'libvips':>9}{'OpenCV':>9}{'ratio':>8}")
    for label, o, oc, v, vc, c, cc in rows:
        print(f"{label:<20}{o:>9.1f}{shown(v)}{c:>9.1f}{ratio(o, v, c):>8.2f}"
              f"{oc:>10.1f}{shown(vc)}{cc:>9.1f}{ratio(oc, vc, cc):>8.2f}")
