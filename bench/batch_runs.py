#!/usr/bin/python3
"""Whole runs of quilmar-tng-batch, each against its baseline in the same run, best of
several interleaved rounds:

- start-up: a 100-point run and --help as the tool is (no Qt loaded), against the same
  runs with Qt's GUI library forced in by LD_PRELOAD (what linking it used to cost);
- a survey of 200 profiles of 101 points in one call, against 200 separate calls, both on
  --threads THREADS.

    bench/batch_runs.py [BUILD_DIR [THREADS]]     (default build, 8)
"""
import math
import os
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
THREADS = sys.argv[2] if len(sys.argv) > 2 else "8"
PROGRAM = os.path.join(BUILD, "cli", "quilmar-tng-batch")
ROUNDS = 5


def qt_gui_library():
    out = subprocess.run(["ldconfig", "-p"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "libQt6Gui.so.6 " in line and "x86-64" in line:
            return line.split("=>")[-1].strip()
    return None


def seconds(command, env=None, repeat=1):
    start = time.perf_counter()
    for _ in range(repeat):
        subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
    return time.perf_counter() - start


def cylinder_profile(path, depth):
    with open(path, "w") as f:
        for i in range(101):
            x = 10.0 * i
            f.write(f"{x} {1000 * depth / ((x - 500) ** 2 + depth ** 2)}\n")


def best(times):
    return min(times)


def main():
    with tempfile.TemporaryDirectory(prefix="quilmar_runs_") as folder:
        profiles = []
        for k in range(200):
            path = os.path.join(folder, f"p{k:03d}.txt")
            cylinder_profile(path, 50 + k)
            profiles.append(path)
        listing = os.path.join(folder, "list.txt")
        with open(listing, "w") as f:
            f.write("\n".join(profiles) + "\n")

        plain = [PROGRAM, profiles[0], "--grid-name", os.path.join(folder, "one.grd"), "-q",
                 "--csv", os.devnull]
        help_ = [PROGRAM, "--help"]
        gui = qt_gui_library()
        with_qt = dict(os.environ, LD_PRELOAD=gui) if gui else None
        rows = {"run": [], "run+qt": [], "help": [], "help+qt": [], "survey": [], "separate": []}
        for _ in range(ROUNDS):
            rows["run"].append(seconds(plain, repeat=20) / 20)
            rows["help"].append(seconds(help_, repeat=20) / 20)
            if with_qt:
                rows["run+qt"].append(seconds(plain, env=with_qt, repeat=20) / 20)
                rows["help+qt"].append(seconds(help_, env=with_qt, repeat=20) / 20)
            rows["survey"].append(seconds([PROGRAM, "--list", listing, "--out-dir",
                                           os.path.join(folder, "survey"), "--threads", THREADS,
                                           "-q", "--csv", os.path.join(folder, "survey.csv")]))
            start = time.perf_counter()
            for p in profiles:
                # The same files as the survey writes: a table and a grid per profile.
                subprocess.run([PROGRAM, p, "--grid-name", os.path.join(folder, "sep.grd"),
                                "--csv", os.path.join(folder, "sep.csv"), "--threads", THREADS,
                                "-q"], check=True)
            rows["separate"].append(time.perf_counter() - start)

        def ms(key):
            return 1000 * best(rows[key])

        print(f"100-point run:   {ms('run'):7.2f} ms", end="")
        if with_qt:
            print(f"   with Qt GUI preloaded {ms('run+qt'):7.2f} ms   ratio {ms('run') / ms('run+qt'):.2f}")
        else:
            print()
        print(f"--help:          {ms('help'):7.2f} ms", end="")
        if with_qt:
            print(f"   with Qt GUI preloaded {ms('help+qt'):7.2f} ms   ratio {ms('help') / ms('help+qt'):.2f}")
        else:
            print()
        print(f"survey of 200:   {ms('survey'):7.1f} ms   200 separate calls {ms('separate'):7.1f} ms"
              f"   ratio {ms('survey') / ms('separate'):.3f}   (threads {THREADS})")


if __name__ == "__main__":
    main()
