"""The batch tool's machine-readable outputs as their readers see them: the JSON document
with Python's json module against the CSV table, the netCDF file with xarray, its region
with GMT against the Surfer grid of the same section, and a PDF figure's text as
pdftotext finds it.

Run by CTest: batch_outputs_test.py PROGRAM EXAMPLES_DIR
"""
import csv
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else "quilmar-tng-batch"
EXAMPLES = sys.argv[2] if len(sys.argv) > 2 else "examples"
REAL = sys.argv[3] if len(sys.argv) > 3 else os.path.join("tests", "data", "real")

try:
    import xarray
except ImportError:  # Debian's python3-xarray and python3-netcdf4
    xarray = None


def run(*arguments):
    done = subprocess.run([PROGRAM, *arguments], capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(f"exit {done.returncode}: {done.stderr}")
    return done


def csv_rows(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def number_or_none(text):
    return float(text) if text != "" else None


def surfer_header(path):
    with open(path, "rb") as f:
        ident, nx, ny, xlo, xhi, ylo, yhi, zlo, zhi = struct.unpack("<4shh6d", f.read(56))
    assert ident == b"DSBB"
    return {"nx": nx, "ny": ny, "xlo": xlo, "xhi": xhi, "ylo": ylo, "yhi": yhi}


class BatchOutputs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="quilmar_outputs_")
        cls.profile = os.path.join(EXAMPLES, "cylinder_100m.txt")
        cls.grid = os.path.join(cls.folder, "c.grd")
        cls.table = os.path.join(cls.folder, "t.csv")
        cls.json = os.path.join(cls.folder, "run.json")
        cls.netcdf = os.path.join(cls.folder, "c.nc")
        run(cls.profile, "--grid-name", cls.grid, "--csv", cls.table, "--json", cls.json,
            "--netcdf", cls.netcdf, "--save", "20", "--save", "40", "-q")
        with open(cls.json) as f:
            cls.document = json.load(f)
        cls.rows = csv_rows(cls.table)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_json_table_is_the_csv_table_to_the_last_bit(self):
        (profile,) = self.document["profiles"]
        self.assertEqual(self.document["status"], 0)
        self.assertEqual(len(profile["table"]), len(self.rows))
        for entry, row in zip(profile["table"], self.rows):
            self.assertEqual(entry["n_star"], int(row["n_star"]))
            for key in ("gn_max", "gn_max_depth_m", "gn_max_x_m"):
                self.assertEqual(entry[key], number_or_none(row[key]), (row["n_star"], key))

    def test_json_pick_parameters_and_files(self):
        (profile,) = self.document["profiles"]
        pick = profile["picks"]["first_interior_maximum"]
        self.assertEqual(pick["x_m"], 500.0)  # the cylinder's axis
        self.assertFalse(pick["on_edge"])
        row = next(r for r in self.rows if int(r["n_star"]) == pick["n_star"])
        self.assertEqual(pick["depth_m"], float(row["gn_max_depth_m"]))
        self.assertEqual(float(row["gn_max_x_m"]), 500.0)
        (source,) = profile["picks"]["sources"]  # one cylinder, one source, with its range
        self.assertAlmostEqual(source["distance_m"], 500.0, delta=0.01)
        self.assertLessEqual(source["depth_low_m"], source["depth_m"])
        self.assertLessEqual(source["depth_m"], source["depth_high_m"])
        self.assertEqual(profile["parameters"]["n2"], 100)
        self.assertEqual(profile["points"], 101)
        written = profile["files_written"]
        for path in (self.table, self.netcdf, os.path.join(self.folder, "c_0075.grd"),
                     os.path.join(self.folder, "c_0020.grd")):
            self.assertIn(path, written)

    def test_json_pick_gives_the_station_as_read_on_an_uneven_profile(self):
        profile = os.path.join(REAL, "clvf_geysers_sw_ne.txt")
        done = run(profile, "--grid-name", os.path.join(self.folder, "g.grd"), "--json", "-", "-q")
        (entry,) = json.loads(done.stdout)["profiles"]
        with open(profile) as f:
            stations = [float(line.split()[0]) for line in f if line[0].isdigit()]
        picks = entry["picks"]
        for pick in (picks["first_interior_maximum"], picks["next_inside_section"]):
            self.assertEqual(pick["station_x_m"], stations[pick["point"] - 1])
            # x_m is the point's place on the even axis the series takes.
            step = (stations[-1] - stations[0]) / (len(stations) - 1)
            self.assertAlmostEqual(pick["x_m"], stations[0] + (pick["point"] - 1) * step, places=6)
        self.assertNotEqual(picks["next_inside_section"]["station_x_m"],
                            picks["next_inside_section"]["x_m"])
        even = self.document["profiles"][0]["picks"]["first_interior_maximum"]
        self.assertEqual(even["station_x_m"], even["x_m"])

    def test_survey_document_has_an_entry_per_profile_and_the_failure(self):
        survey = os.path.join(self.folder, "survey.json")
        profiles = [os.path.join(EXAMPLES, n) for n in ("sphere_100m.txt", "cylinder_150m.txt")]
        done = subprocess.run([PROGRAM, *profiles, os.path.join(self.folder, "absent.txt"),
                               "--out-dir", os.path.join(self.folder, "survey"), "--json", survey,
                               "-q"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 1)
        with open(survey) as f:
            document = json.load(f)
        self.assertTrue(document["survey"])
        self.assertEqual(document["status"], 1)
        self.assertEqual([p["status"] for p in document["profiles"]], [0, 0, 1])
        self.assertEqual(document["profiles"][1]["picks"]["first_interior_maximum"]["x_m"], 500.0)
        self.assertIn("cannot open the profile", document["profiles"][2]["error"])
        table = list(csv.DictReader(done.stdout.splitlines()))
        self.assertEqual([r["file"] for r in table], [*profiles, os.path.join(self.folder, "absent.txt")])

    @unittest.skipIf(shutil.which("pdftotext") is None, "pdftotext is not installed")
    @unittest.skipIf(os.environ.get("QUILMAR_WITHOUT_DRAWING"), "the tool was built without Qt")
    def test_pdf_figure_holds_each_text_once(self):
        folder = os.path.join(self.folder, "pdf")
        run(self.profile, "--grid-name", os.path.join(self.folder, "p.grd"), "--figures", folder,
            "--format", "pdf", "--dpi", "100", "-q")
        (source,) = self.document["profiles"][0]["picks"]["sources"]
        for name, texts in (("cylinder_100m_section_0075.pdf",
                             ["cylinder_100m.txt, N* = 75", "Distance (m)", "Depth (m)",
                              f"source 1 (N* = {source['n_star']}): "
                              f"{round(source['depth_m'], 1):g} m"]),
                            ("cylinder_100m_depth.pdf", ["N* = 46, 110 m"])):
            words = subprocess.run(["pdftotext", os.path.join(folder, name), "-"],
                                   capture_output=True, text=True, check=True).stdout
            for text in texts:
                self.assertEqual(words.count(text), 1, (name, text, words))

    @unittest.skipIf(xarray is None, "xarray is not installed")
    def test_netcdf_opens_in_xarray_with_the_tables_maxima(self):
        with xarray.open_dataset(self.netcdf) as ds:
            self.assertEqual(ds["gn"].dims, ("n_star", "depth", "x"))
            self.assertEqual(list(ds["n_star"].values), [20, 40, 75])
            self.assertEqual(ds["depth"].attrs["positive"], "down")
            self.assertEqual(ds["x"].attrs["units"], "m")
            by_n = {int(r["n_star"]): r for r in self.rows}
            for n in (20, 40, 75):
                gn = ds["gn"].sel(n_star=n)
                at = gn.where(gn == gn.max(), drop=True)
                self.assertEqual(float(at["depth"].values[0]), float(by_n[n]["gn_max_depth_m"]))
                self.assertEqual(float(at["x"].values[0]), float(by_n[n]["gn_max_x_m"]))
                self.assertAlmostEqual(float(gn.max()), float(by_n[n]["gn_max"]), places=6)
            self.assertEqual(list(ds["swept_n_star"].values), [int(r["n_star"]) for r in self.rows])
            self.assertEqual(float(ds["gn_max_depth"].sel(swept_n_star=30)),
                             float(by_n[30]["gn_max_depth_m"]))

    @unittest.skipIf(shutil.which("gmt") is None, "gmt is not installed")
    def test_gmt_region_is_the_surfer_grids(self):
        def region(path):
            out = subprocess.run(["gmt", "grdinfo", "-C", path], capture_output=True, text=True,
                                 check=True).stdout.split()
            return [float(v) for v in out[1:5]]  # x_min x_max y_min y_max

        x0, x1, y0, y1 = region(self.netcdf + "?gn")
        header = surfer_header(os.path.join(self.folder, "c_0075.grd"))
        self.assertEqual((x0, x1), (header["xlo"], header["xhi"]))
        # The Surfer grid's y is height (negative below the surface); netCDF's is depth.
        self.assertEqual((y0, y1), (-header["yhi"] + 0.0, -header["ylo"]))
        self.assertEqual(region(os.path.join(self.folder, "c_0075.grd"))[:2], [x0, x1])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
