"""read_profile: the reader's points as numpy arrays, its refusals as exceptions, and a
Profile that outlives its arrays' users and survives pickling."""

import errno
import gc
import os
import pickle

import numpy as np
import pytest

import quilmar_tng as qt
from conftest import SOURCE_DIR, write_profile

CYLINDER = str(SOURCE_DIR / "examples" / "cylinder_100m.txt")


def test_reads_points_in_file_order():
    profile = qt.read_profile(CYLINDER)
    assert profile.points == len(profile) == 101
    assert profile.x[0] == 0.0 and profile.x[-1] == 1000.0
    assert profile.cba[0] == pytest.approx(0.014516, abs=0)
    assert (profile.x_min, profile.x_max) == (0.0, 1000.0)
    assert (profile.x_column, profile.cba_column) == ("A", "B")


REAL = SOURCE_DIR / "tests" / "data" / "real"


def test_messy_export_reads_as_the_clean_file():
    # Comments, tabs, blank lines and comma decimal marks around the same points.
    with pytest.warns(UserWarning, match="unevenly spaced"):
        clean = qt.read_profile(REAL / "clvf_ns_e520_band6km.txt")
    with pytest.warns(UserWarning, match="unevenly spaced"):
        messy = qt.read_profile(REAL / "clvf_ns_e520_band6km_messy.txt")
    assert clean.points == 570
    np.testing.assert_array_equal(messy.x, clean.x)
    np.testing.assert_array_equal(messy.cba, clean.cba)
    skipped = messy.read_report
    assert skipped["points"] == 570 and skipped["comment_lines"] >= 1
    assert skipped["lines"] > clean.read_report["lines"]
    assert messy.spacing == clean.spacing and clean.spacing["uneven"]


def test_resampling_puts_the_points_on_an_even_axis(recwarn):
    profile = qt.read_profile(REAL / "clvf_ns_e520_band6km.txt", resample="auto")
    step = profile.resampling["step"]
    assert step == profile.spacing["median_gap"]
    assert profile.resampling["points_before"] == 570 == profile.spacing["points"]
    assert profile.points == profile.resampling["points_after"]
    np.testing.assert_allclose(np.diff(profile.x), step)
    assert profile.spacing_warning is None and not recwarn.list
    with pytest.raises(ValueError, match="resample"):
        qt.read_profile(REAL / "clvf_ns_e520_band6km.txt", resample=-5.0)


def test_delimited_export_with_text_columns(tmp_path):
    path = tmp_path / "export.csv"
    path.write_text('station,x,cba\n"S1, north",0.0,1.5\nS2,10.0,2.5\nS3,20.0,1.0\n')
    profile = qt.read_profile(path, x_column="B", cba_column="C", delimiter=",")
    np.testing.assert_array_equal(profile.x, [0.0, 10.0, 20.0])
    np.testing.assert_array_equal(profile.cba, [1.5, 2.5, 1.0])
    with pytest.raises(ValueError, match="delimiter"):
        qt.read_profile(path, delimiter="|")


def test_falling_profile_is_turned_round(tmp_path):
    path = tmp_path / "falling.txt"
    path.write_text("20 1\n10 2\n0 3\n")
    profile = qt.read_profile(path)
    np.testing.assert_array_equal(profile.x, [0, 10, 20])
    np.testing.assert_array_equal(profile.cba, [3, 2, 1])
    assert profile.read_report["reversed"]
    path.write_text("0 1\n20 2\n10 3\n")
    with pytest.raises(ValueError, match="out of order at line 3"):
        qt.read_profile(path)


def test_columns_by_letter(tmp_path):
    path = tmp_path / "three.txt"
    path.write_text("1 10 100\n2 20 200\n3 30 300\n")
    profile = qt.read_profile(path, x_column="b", cba_column="C")
    np.testing.assert_array_equal(profile.x, [10, 20, 30])
    np.testing.assert_array_equal(profile.cba, [100, 200, 300])


@pytest.mark.parametrize(
    "make, error, words",
    [
        (lambda d: d / "missing.txt", FileNotFoundError, "No such file"),
        (lambda d: d, IsADirectoryError, "Is a directory"),
        (lambda d: _fifo(d), OSError, "not a regular file"),  # refused, not waited on
        (lambda d: _text(d, "text only\nno numbers\n"), ValueError, "no data line"),
        (lambda d: _text(d, "1 2\n" * 10001), ValueError,
         "Error - Number of input point is greater then 10000"),
    ],
    ids=["missing", "folder", "fifo", "no-data", "too-many-points"],
)
def test_unreadable_profiles_raise(tmp_path, make, error, words):
    path = make(tmp_path)
    with pytest.raises(error, match=words) as raised:
        qt.read_profile(path)
    if error is FileNotFoundError:
        assert raised.value.errno == errno.ENOENT
        assert raised.value.filename == str(path)


def _fifo(folder):
    path = folder / "pipe"
    os.mkfifo(path)
    return path


def _text(folder, text):
    path = folder / "profile.txt"
    path.write_text(text)
    return path


def test_bad_column_letters_are_refused():
    for bad in ["", "AA", "1", "@"]:
        with pytest.raises(ValueError, match="column letter"):
            qt.read_profile(CYLINDER, x_column=bad)


def test_arrays_outlive_the_profile_and_are_read_only():
    x = qt.read_profile(CYLINDER).x
    gc.collect()
    assert x[-1] == 1000.0 and x.sum() == pytest.approx(50500.0)
    with pytest.raises(ValueError):
        x[0] = 1.0


def test_pickled_profile_sweeps_as_the_original(tmp_path):
    x = np.linspace(0, 990, 100)
    path = write_profile(tmp_path / "p.txt", x, np.sin(x / 100.0))
    profile = qt.read_profile(path)
    copy = pickle.loads(pickle.dumps(profile))
    assert (copy.path, copy.points, copy.x_column) == (profile.path, 100, "A")
    assert (copy.read_report, copy.spacing) == (profile.read_report, profile.spacing)
    a, b = qt.sweep(profile), qt.sweep(copy)
    np.testing.assert_array_equal(a.gn_max, b.gn_max)
    np.testing.assert_array_equal(a.gn_max_depth, b.gn_max_depth)
    resampled = qt.read_profile(REAL / "clvf_ns_e520_band6km.txt", resample="auto")
    copy = pickle.loads(pickle.dumps(resampled))
    assert copy.resampling == resampled.resampling and copy.resampling["points_before"] == 570
    assert (copy.read_report, copy.spacing) == (resampled.read_report, resampled.spacing)
    np.testing.assert_array_equal(copy.x, resampled.x)
