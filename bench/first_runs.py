#!/usr/bin/python3
"""The first run of a profile length against the cached run, in the same round: a whole
quilmar-tng-batch run of one synthetic profile with an empty plan cache (a fresh
XDG_CACHE_HOME, as on a machine that never met the length), then the same run again
with the cache that run left behind. Rounds interleave the lengths (and the builds, when
several are named, comma-separated: a previous form against today's); best and median
of the rounds.

    bench/first_runs.py [BUILD_DIR[,BUILD_DIR...] [THREADS [ROUNDS [M...]]]]
                                                         (default build, 4, 3)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

BUILDS = (sys.argv[1] if len(sys.argv) > 1 else "build").split(",")
THREADS = sys.argv[2] if len(sys.argv) > 2 else "4"
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 3
POINTS = [int(a) for a in sys.argv[4:]] or [500, 1000, 1999, 2000, 2001, 2003, 2500, 5000,
                                            10000]


def write_profile(path, points):
    # Two buried bodies and a regional slope, 10 m apart.
    with open(path, "w") as f:
        for i in range(points):
            x = 10.0 * i
            a = 800 * 60 / ((x - 0.3 * 10 * points) ** 2 + 60 ** 2)
            b = 1500 * 150 / ((x - 0.7 * 10 * points) ** 2 + 150 ** 2)
            f.write(f"{x} {a + b + 0.001 * x}\n")


def run_seconds(build, profile, cache, folder):
    env = dict(os.environ, XDG_CACHE_HOME=cache)
    command = [os.path.join(build, "cli", "quilmar-tng-batch"), profile, "--threads", THREADS, "-q", "--csv", os.devnull,
               "--grid-name", os.path.join(folder, "out.grd")]
    start = time.perf_counter()
    subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    return time.perf_counter() - start


def main():
    with tempfile.TemporaryDirectory(prefix="quilmar_first_") as folder:
        profiles = {}
        for m in POINTS:
            profiles[m] = os.path.join(folder, f"p{m}.txt")
            write_profile(profiles[m], m)
        first = {(b, m): [] for b in BUILDS for m in POINTS}
        cached = {(b, m): [] for b in BUILDS for m in POINTS}
        for r in range(ROUNDS):
            for m in POINTS:
                for b in BUILDS:
                    cache = tempfile.mkdtemp(dir=folder, prefix="cache")
                    first[b, m].append(run_seconds(b, profiles[m], cache, folder))
                    cached[b, m].append(run_seconds(b, profiles[m], cache, folder))
        print(f"threads {THREADS}, {ROUNDS} rounds; best / median")
        print("build | points | first run | cached run | first / cached")
        for b in BUILDS:
            for m in POINTS:
                f, c = first[b, m], cached[b, m]
                print(f"{b} | {m} | {min(f):.3f} / {statistics.median(f):.3f} s"
                      f" | {min(c):.3f} / {statistics.median(c):.3f} s"
                      f" | {min(f) / min(c):.2f} / {statistics.median(f) / statistics.median(c):.2f}")


if __name__ == "__main__":
    main()
