"""GDAL places the row of a saved grid that holds Gn max at the depth the table reports.

Run by CTest as: python3 grid_rows_test.py BATCH_PROGRAM EXAMPLES_FOLDER REAL_FOLDER. Exits 77 (skipped)
when GDAL's Python bindings are missing.
"""
import csv
import io
import os
import subprocess
import sys
import tempfile

try:
    from osgeo import gdal
except ImportError:
    print("GDAL's Python bindings are not installed: skipped")
    sys.exit(77)

import numpy as np

gdal.UseExceptions()
BLANK_FROM = 1.7e38

def check(batch, profile, end_depth, n_star, folder, extra=()):
    grid_name = os.path.join(folder, "g.grd")
    run = subprocess.run(
        [batch, profile, "--quiet", "--h2", end_depth, "--n2", "40", "--save", str(n_star),
         "--grid-name", grid_name, *extra],
        capture_output=True, text=True, check=False)
    if run.returncode != 0:
        return f"{profile} h2={end_depth}: exit {run.returncode}: {run.stderr}"
    depth = {int(row["n_star"]): float(row["gn_max_depth_m"])
             for row in csv.DictReader(io.StringIO(run.stdout))}[n_star]
    dataset = gdal.Open(os.path.join(folder, f"g_{n_star:04d}.grd"))
    values = dataset.GetRasterBand(1).ReadAsArray().astype(np.float64)
    values[values >= BLANK_FROM] = -np.inf
    row, _ = np.unravel_index(np.argmax(values), values.shape)
    origin_x, dx, _, origin_y, _, dy = dataset.GetGeoTransform()
    y = origin_y + (row + 0.5) * dy  # the centre of GDAL's row, counted from the top
    depth_range = abs(dy) * (dataset.RasterYSize - 1)
    if abs(-y - depth) > 1e-9 * depth_range:
        return (f"{os.path.basename(profile)} h2={end_depth} N*={n_star}: GDAL puts Gn max at "
                f"depth {-y}, the table at {depth}")
    return None

def main():
    batch, examples, real = sys.argv[1], sys.argv[2], sys.argv[3]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        # 10 m spacing: 200 m is a whole number of levels, 205 and 207.5 m are not.
        for end_depth in ("200", "205", "207.5"):
            for name, n_star in (("cylinder_100m.txt", 21), ("sphere_150m.txt", 13),
                                 ("two_cylinders_100m.txt", 31)):
                failure = check(batch, os.path.join(examples, name), end_depth, n_star, folder)
                if failure:
                    failures.append(failure)
        # A measured profile resampled at its median gap of 83 m: 5411.6 m is no whole
        # number of levels either.
        failure = check(batch, os.path.join(real, "clvf_geysers_sw_ne.txt"), "5411.6", 31,
                        folder, ("--resample", "auto"))
        if failure:
            failures.append(failure)
    for failure in failures:
        print(failure)
    return 1 if failures else 0

if __name__ == "__main__":
    sys.exit(main())
