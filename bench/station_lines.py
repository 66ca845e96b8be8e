#!/usr/bin/python3
"""Parallel lines cut from the measured station table and run as a survey, against the
same cut profiles written out and run from files as a survey, on every core, in
interleaved rounds; the survey tables must agree.

    bench/station_lines.py [BUILD_DIR [SPACING_M]]     (default build, 320: some 200 lines)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
SPACING = sys.argv[2] if len(sys.argv) > 2 else "320"
PROGRAM = os.path.join(BUILD, "cli", "quilmar-tng-batch")
STATIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data",
                        "real", "clvf_stations.csv")
ROUNDS = 7
LINES = ["--stations", STATIONS, "--x-column", "xWGS84_UTM10N", "--y-column", "yWGS84_UTM10N",
         "--lines-every", SPACING, "--azimuth", "90", "--half-width", "300"]


def seconds(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def rows_without_file(path):
    with open(path) as f:
        return [line.split(",", 1)[1] for line in f]


def main():
    with tempfile.TemporaryDirectory(prefix="quilmar_lines_") as folder:
        profiles = os.path.join(folder, "profiles")
        subprocess.run([PROGRAM, *LINES, "--profiles-out", profiles, "--out-dir",
                        os.path.join(folder, "first"), "--csv", os.path.join(folder, "first.csv"),
                        "-q"], check=True)
        listing = os.path.join(folder, "list.txt")
        names = sorted(os.listdir(profiles))
        with open(listing, "w") as f:
            f.writelines(os.path.join(profiles, name) + "\n" for name in names)
        from_lines = [PROGRAM, *LINES, "--out-dir", os.path.join(folder, "lines"), "--csv",
                      os.path.join(folder, "lines.csv"), "-q"]
        from_files = [PROGRAM, "--list", listing, "--out-dir", os.path.join(folder, "files"),
                      "--csv", os.path.join(folder, "files.csv"), "-q"]
        lines, files = [], []
        for _ in range(ROUNDS):
            lines.append(seconds(from_lines))
            files.append(seconds(from_files))
        same = rows_without_file(os.path.join(folder, "lines.csv")) == \
            rows_without_file(os.path.join(folder, "files.csv"))
    print(f"{len(names)} profiles cut at {SPACING} m, {os.cpu_count()} cores, {ROUNDS} rounds")
    print(f"  from the stations: median {statistics.median(lines):.3f} s, best {min(lines):.3f} s")
    print(f"  from the files:    median {statistics.median(files):.3f} s, best {min(files):.3f} s")
    print(f"  ratio of medians {statistics.median(lines) / statistics.median(files):.2f}; "
          f"survey tables {'agree' if same else 'DIFFER'}")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
