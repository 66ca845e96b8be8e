#!/usr/bin/env python3
"""What the Python package costs over the batch tool, and what Dask gains on a survey.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [--build build]
        [--runs 10] [--profiles 64] [--survey-rounds 2] [--skip-survey]

1. One default sweep of a 2000-point profile: sweep() against the batch tool's own figure
   for the same sweep (the time it reports, without its start and its files), and the
   whole run (read, sweep, save the shown grid) against the batch tool as a program. Runs
   alternate; the best and the median of --runs, on every core and on one thread.
2. section() of the section held (a copy that turns it round and makes blanks NaN)
   against numpy copying an array of the same size as it lies (a memcpy), turned round,
   and turned round with blanks as NaN (what section() does, on contiguous storage).
3. A survey of --profiles profiles of 2000 points on a LocalCluster of 4 workers x 2
   threads against a serial loop on one thread, in alternating rounds, with the CPU time
   the workers used (how many cores the cluster really got on a shared machine).

The machine's load (uptime) is printed before and after each part.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np

import quilmar_tng as qt

POINTS = 2000


def write_profile(path, depth, centre=10000.0):
    x = np.linspace(0.0, 10.0 * (POINTS - 1), POINTS)
    cba = 5.0 * depth**2 / ((x - centre) ** 2 + depth**2) + 1e-4 * x
    with open(path, "w") as f:
        for xi, ci in zip(x, cba):
            f.write(f"{xi!r} {ci!r}\n")
    return path


def best(function, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return min(times)


def bench_sweep(batch, folder, runs):
    profile_path = write_profile(folder / "p2000.txt", 300.0)
    profile = qt.read_profile(profile_path)
    print(f"1. default sweep of {POINTS} points ({runs} runs each, alternating)")
    print(f"   {'threads':>8} {'batch sweep':>12} {'sweep()':>10} {'ratio':>7}"
          f" {'batch run':>10} {'python run':>11} {'ratio':>7}")
    for threads in (0, 1):
        batch_sweep, batch_run, py_sweep, py_run = [], [], [], []
        for _ in range(runs):
            start = time.perf_counter()
            done = subprocess.run(
                [batch, str(profile_path), "--threads", str(threads),
                 "--csv", str(folder / "t.csv"), "--grid-name", str(folder / "b.grd")],
                capture_output=True, text=True, check=True)
            batch_run.append(time.perf_counter() - start)
            batch_sweep.append(float(re.search(r" in ([\d.]+) s\n", done.stderr).group(1)))

            start = time.perf_counter()
            result = qt.sweep(profile, threads=threads)
            py_sweep.append(time.perf_counter() - start)

            start = time.perf_counter()
            result = qt.sweep(qt.read_profile(profile_path), threads=threads)
            result.table().to_csv(folder / "p.csv", index=False)
            result.save_grid(folder / "p.grd")
            py_run.append(time.perf_counter() - start)
        label = "all" if threads == 0 else str(threads)
        # The best shows the cost with the least interference; the median how a busy
        # machine spreads it.
        for figure, of in (("best", min), ("median", statistics.median)):
            b, p, br, pr = of(batch_sweep), of(py_sweep), of(batch_run), of(py_run)
            print(f"   {label:>8} {b:>11.3f}s {p:>9.3f}s {p / b:>7.3f} {br:>9.3f}s {pr:>10.3f}s"
                  f" {pr / br:>7.3f}  {figure}")
    return result


def bench_section(result, runs):
    n = result.shown_n_star
    result.section(n)  # held from now on
    values = result.section(n).values
    point_major = np.ascontiguousarray(values.T)
    seconds = best(lambda: result.section(n), runs * 20)
    memcpy = best(lambda: values.copy(), runs * 20)
    turned = best(lambda: np.ascontiguousarray(point_major.T), runs * 20)
    blanked = best(lambda: np.where(point_major.T >= np.float32(1e38), np.float32(np.nan),
                                    point_major.T), runs * 20)
    print(f"2. section() of the held N* ({values.shape[0]} x {values.shape[1]}, "
          f"{values.nbytes / 1e6:.1f} MB): {seconds * 1e3:.2f} ms; numpy: copy as it lies "
          f"{memcpy * 1e3:.2f} ms, copy turned round {turned * 1e3:.2f} ms, turned round "
          f"with blanks as NaN {blanked * 1e3:.2f} ms; section() / the last "
          f"{seconds / blanked:.2f}")
    print(f"   the array owns its data: {values.flags.owndata}, base {values.base!r}; "
          f"asking again recomputes nothing: "
          f"{np.array_equal(values, result.section(n).values, equal_nan=True)}")


def _cpu_seconds():
    return time.process_time()


def bench_survey(folder, count, rounds):
    from distributed import Client, LocalCluster

    paths = [str(write_profile(folder / f"s{i:03d}.txt", 150.0 + 5.0 * i,
                               centre=6000.0 + 100.0 * i)) for i in range(count)]
    print(f"3. survey of {count} profiles of {POINTS} points, {rounds} rounds alternating")
    with LocalCluster(n_workers=4, threads_per_worker=2, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        client.run(lambda: __import__("quilmar_tng"))  # imported before the clock starts
        pids = sorted(client.run(os.getpid).values())
        print(f"   worker processes {pids}; this process {os.getpid()}")
        for r in range(rounds):
            order = ("cluster", "serial") if r % 2 == 0 else ("serial", "cluster")
            figures = {}
            for what in order:
                print(f"   round {r + 1}, {what}: {uptime()}")
                if what == "cluster":
                    cpu = sum(client.run(_cpu_seconds).values())
                    start = time.perf_counter()
                    on_cluster = qt.survey(paths, client=client)
                    wall = time.perf_counter() - start
                    cpu = sum(client.run(_cpu_seconds).values()) - cpu
                else:
                    cpu = time.process_time()
                    start = time.perf_counter()
                    serial = qt.survey_serial(paths, threads=1)
                    wall = time.perf_counter() - start
                    cpu = time.process_time() - cpu
                figures[what] = (wall, cpu)
            (cw, cc), (sw, sc) = figures["cluster"], figures["serial"]
            print(f"   round {r + 1}: serial loop, 1 thread: {sw:.1f} s ({sc:.1f} s CPU); "
                  f"LocalCluster 4 x 2: {cw:.1f} s ({cc:.1f} s CPU, {cc / cw:.1f} cores busy); "
                  f"speed-up {sw / cw:.2f}x; same rows: {on_cluster.equals(serial)}")


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--profiles", type=int, default=64)
    parser.add_argument("--survey-rounds", type=int, default=2)
    parser.add_argument("--skip-survey", action="store_true")
    args = parser.parse_args()
    batch = str(Path(args.build) / "cli" / "quilmar-tng-batch")
    print(f"{os.cpu_count()} cores; {uptime()}")
    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        result = bench_sweep(batch, folder, args.runs)
        print(f"   {uptime()}")
        bench_section(result, args.runs)
        if not args.skip_survey:
            bench_survey(folder, args.profiles, args.survey_rounds)
    print(uptime())
    return 0


if __name__ == "__main__":
    sys.exit(main())
