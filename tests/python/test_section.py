"""Sections: section() holds exactly the nodes save_grid() writes (through the program's
grid saving), for the shown N* and for any other, from any number of Python threads."""

import struct
import threading

import numpy as np
import pytest

import quilmar_tng as qt
from conftest import SOURCE_DIR

CYLINDER = str(SOURCE_DIR / "examples" / "cylinder_100m.txt")
REAL = str(SOURCE_DIR / "tests" / "data" / "real" / "clvf_ns_e520_band6km.txt")


def read_grid(path):
    """A Surfer 6 binary grid: header, then rows of floats, row 0 the deepest level."""
    data = path.read_bytes()
    tag, nx, ny, xlo, xhi, ylo, yhi, zlo, zhi = struct.unpack("<4shh6d", data[:56])
    assert tag == b"DSBB"
    nodes = np.frombuffer(data, dtype="<f4", offset=56).reshape(ny, nx)
    return nodes, (xlo, xhi, ylo, yhi, zlo, zhi)


def as_section(nodes):
    """The grid's nodes as section() gives them: shallowest level first, blanks NaN."""
    flipped = nodes[::-1].astype(np.float32)
    return np.where(flipped >= np.float32(1e38), np.float32(np.nan), flipped)


@pytest.fixture(scope="module")
def real_sweep():
    return qt.sweep(REAL, threads=2)


@pytest.mark.parametrize("which", ["shown", "other", "other-then-shown"])
def test_section_equals_the_saved_grid(real_sweep, which, tmp_path):
    shown = real_sweep.shown_n_star
    n = {"shown": shown, "other": 101, "other-then-shown": shown}[which]
    if which == "other-then-shown":
        real_sweep.section(101)  # the shown section must be computed again, the same
    section = real_sweep.section(n)
    written = real_sweep.save_grid(tmp_path / "real.grd", n)
    assert written == str(tmp_path / f"real_{n:04d}.grd")
    nodes, (xlo, xhi, *_rest) = read_grid(tmp_path / f"real_{n:04d}.grd")
    assert section.values.dtype == np.float32
    assert section.values.shape == (real_sweep.depth_levels, real_sweep.points)
    np.testing.assert_array_equal(section.values, as_section(nodes))
    assert (section.x[0], section.x[-1]) == (xlo, xhi)
    assert section.n_star == n


def test_coordinates_of_the_cylinder_section():
    result = qt.sweep(CYLINDER, h1=10.0, h2=400.0)
    section = result.section()
    np.testing.assert_allclose(section.x, np.arange(0.0, 1001.0, 10.0))
    assert section.depth[0] == 10.0
    np.testing.assert_allclose(np.diff(section.depth), 10.0)
    # The largest node is the sweep's Gn max of that N*, at its depth.
    s = int(np.flatnonzero(result.n_star == section.n_star)[0])
    level, point = np.unravel_index(np.nanargmax(section.values), section.values.shape)
    assert section.values[level, point] == np.float32(result.gn_max[s])
    assert section.depth[level] == result.gn_max_depth[s]


def test_shown_section_outside_a_narrow_range_is_the_batch_tools(tmp_path):
    # The shown N* follows the point count (75 of 101 points), not N1 and N2.
    from conftest import run_batch

    result = qt.sweep(CYLINDER, h2=400.0, n1=10, n2=20, step=1)
    assert result.shown_n_star == 75
    section = result.section()
    written = result.save_grid(tmp_path / "py.grd")
    dataset = result.to_xarray()
    status, _, _ = run_batch(CYLINDER, tmp_path, "--h2", "400", "--n1", "10", "--n2", "20",
                             "--step", "1")
    assert status == 0
    nodes, _ = read_grid(tmp_path / "g_0075.grd")
    np.testing.assert_array_equal(section.values, as_section(nodes))
    assert read_grid(tmp_path / "py_0075.grd")[0].tobytes() == nodes.tobytes()
    assert written.endswith("py_0075.grd") and dataset.n_star.values.tolist() == [75]
    with pytest.raises(ValueError, match="swept range 10 to 20 or be the shown N\\* 75"):
        result.section(21)


def test_sections_outside_the_swept_range_are_refused(real_sweep):
    for n in [0, real_sweep.n2 + 1]:
        with pytest.raises(ValueError, match="swept range"):
            real_sweep.section(n)


def test_unwritable_grid_raises_os_error(real_sweep, tmp_path):
    with pytest.raises(OSError, match="missing"):
        real_sweep.save_grid(tmp_path / "missing" / "real.grd")


def test_threads_asking_for_different_sections_get_their_own(real_sweep):
    expected = {n: real_sweep.section(n).values for n in (60, 120, 300)}
    failures = []

    def ask(n):
        for _ in range(5):
            if not np.array_equal(real_sweep.section(n).values, expected[n], equal_nan=True):
                failures.append(n)

    threads = [threading.Thread(target=ask, args=(n,)) for n in expected]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert failures == []


def test_dataset_equals_the_batch_tools_netcdf(tmp_path):
    import xarray as xr

    from conftest import run_batch

    result = qt.sweep(CYLINDER, h2=400.0)
    dataset = result.to_xarray(n_stars=[75, 46])
    status, _, _ = run_batch(CYLINDER, tmp_path, "--h2", "400", "--save", "46", "--netcdf",
                             tmp_path / "c.nc")
    assert status == 0
    with xr.open_dataset(tmp_path / "c.nc") as written:
        xr.testing.assert_identical(_without_attrs(dataset), _without_attrs(written))
        for name in dataset.variables:
            assert dataset[name].attrs == {k: v for k, v in written[name].attrs.items()
                                           if k != "actual_range"}, name
        assert {k: v for k, v in dataset.attrs.items() if k != "source"} == \
               {k: v for k, v in written.attrs.items() if k != "source"}
    # Its sections are section()'s.
    np.testing.assert_array_equal(dataset.gn.sel(n_star=46), result.section(46).values)


def _without_attrs(dataset):
    copy = dataset.copy()
    copy.attrs = {}
    for name in copy.variables:
        copy[name].attrs = {}
    return copy
