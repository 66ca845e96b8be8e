"""sweep(): the same table and picks as the batch tool to the last digit (the same
engine), its parameters and defaults, and the sweep's refusals as ValueError."""

import math
import re

import numpy as np
import pytest

import quilmar_tng as qt
from conftest import ALL_PROFILES, SOURCE_DIR, profile_id, run_batch

CYLINDER = str(SOURCE_DIR / "examples" / "cylinder_100m.txt")


def assert_table_equals_batch(result, rows):
    assert [int(r[0]) for r in rows] == result.n_star.tolist()
    for column, values in [(1, result.gn_max), (2, result.gn_max_depth), (3, result.gn_max_x)]:
        texts = [r[column] for r in rows]
        expected = [float(t) if t else math.nan for t in texts]
        # The CSV holds 17 significant digits: a double reads back exactly.
        np.testing.assert_array_equal(values, expected)


@pytest.mark.parametrize("path", ALL_PROFILES, ids=profile_id)
def test_default_sweep_equals_the_batch_table(path, tmp_path):
    result = qt.sweep(qt.read_profile(path))
    status, rows, _ = run_batch(path, tmp_path)
    assert status == 0
    assert_table_equals_batch(result, rows)


@pytest.mark.parametrize(
    "options, batch",
    [
        (dict(h1=20.0, h2=333.3, n1=5, n2=80, step=3), ["--h1", "20", "--h2", "333.3",
                                                      "--n1", "5", "--n2", "80", "--step", "3"]),
        (dict(h2=400, n2=5000, threads=1), ["--h2", "400", "--n2", "5000", "--threads", "1"]),
    ],
    ids=["every-parameter", "n2-beyond-points"],
)
def test_chosen_parameters_equal_the_batch_table(options, batch, tmp_path):
    result = qt.sweep(CYLINDER, **options)
    status, rows, _ = run_batch(CYLINDER, tmp_path, *batch)
    assert status == 0
    assert_table_equals_batch(result, rows)


def test_resampled_real_profile_equals_the_batch_table(tmp_path):
    path = SOURCE_DIR / "tests" / "data" / "real" / "clvf_ns_e520_band6km_messy.txt"
    result = qt.sweep(qt.read_profile(path, resample="auto"))
    status, rows, _ = run_batch(path, tmp_path, "--resample", "auto")
    assert status == 0
    assert_table_equals_batch(result, rows)


def test_parameters_as_used():
    result = qt.sweep(qt.read_profile(CYLINDER), n2=5000)
    # N2 is cut to the point count; h2, the step and the shown N* follow the profile.
    assert (result.h1, result.h2, result.n1, result.n2, result.step) == (0.0, 200.0, 1, 101, 1)
    assert result.shown_n_star == 75
    assert result.depth_levels == 21 and result.points == 101
    assert result.level_spacing == 10.0


SUMMARY = re.compile(
    r"summary: (first interior maximum (?:of Gn max against N\*|inside the section)) at "
    r"N\* = (\d+): Gn max ([\d.]+), depth (-?[\d.]+) m, distance (-?[\d.]+) m \(point (\d+) of"
)


@pytest.mark.parametrize("path", ALL_PROFILES, ids=profile_id)
def test_picks_are_the_batch_summary(path, tmp_path):
    picks = qt.sweep(path).picks()
    status, _, summary = run_batch(path, tmp_path)
    assert status == 0
    said = {m[0]: m[1:] for m in SUMMARY.findall(summary)}
    for pick, what in [(picks.first, "first interior maximum of Gn max against N*"),
                       (picks.inside, "first interior maximum inside the section")]:
        if pick is None:
            assert what not in said
            continue
        n_star, gn_max, depth, x, point = said[what]
        assert (pick.n_star, pick.point) == (int(n_star), int(point))
        assert round(pick.gn_max, 4) == float(gn_max)
        assert round(pick.depth, 1) == float(depth) and round(pick.x, 1) == float(x)
        on_edge_warned = f"largest Gn of N* = {pick.n_star} lies at the" in summary
        assert pick.on_edge == on_edge_warned
        assert pick.edge in ("inside", "first_point", "last_point", "deepest_level",
                             "shallowest_level")


SOURCE = re.compile(r"source \d+: depth ([\d.]+) m \(range (\d+)-(\d+) m\), distance "
                    r"(-?[\d.]+) m, N\* (\d+), Gn ([\d.]+)")


@pytest.mark.parametrize("path", ALL_PROFILES, ids=profile_id)
def test_sources_are_the_batch_tools(path, tmp_path):
    result = qt.sweep(path)
    status, _, summary = run_batch(path, tmp_path)
    assert status == 0
    said = SOURCE.findall(summary)
    # Both ways in give the batch tool's list, in its order.
    for sources in (result.sources(), result.picks().sources):
        assert len(sources) == len(said)
        for source, (depth, low, high, x, n_star, gn) in zip(sources, said):
            assert isinstance(source, qt.Source)
            assert round(source.depth, 1) == float(depth) and round(source.x, 1) == float(x)
            assert (round(source.depth_low), round(source.depth_high)) == (int(low), int(high))
            assert source.n_star == int(n_star) and round(source.gn, 2) == float(gn)


NONE_FOUND = re.compile(r"^sources: none found: (.*)$", re.MULTILINE)


@pytest.mark.parametrize("path", ALL_PROFILES, ids=profile_id)
def test_no_source_reason_is_the_batch_tools(path, tmp_path):
    picks = qt.sweep(path).picks()
    status, _, summary = run_batch(path, tmp_path)
    assert status == 0
    said = NONE_FOUND.search(summary)
    assert picks.no_source_reason == (said[1] if said else None)
    assert (picks.no_source_reason is None) == bool(picks.sources)
    # A measured line that names none says where its noise begins.
    if "clvf_ns_e520" in str(path) and not picks.sources:
        assert picks.noise_from_term is not None and picks.noise_from_term > 0
        assert f"noise from term {picks.noise_from_term} on)" in picks.no_source_reason


def test_picks_stay_three_with_the_noise_beside_them():
    picks = qt.sweep(CYLINDER, h2=400).picks()
    first, inside, sources = picks  # as callers unpack it
    assert sources and picks.no_source_reason is None
    moved = picks._replace(inside=None)
    assert (moved.noise_from_term, moved.no_source_reason) == (picks.noise_from_term, None)
    # The two beside the tuple are replaced like its own fields.
    told = picks._replace(noise_from_term=7, no_source_reason="why")
    assert (told.noise_from_term, told.no_source_reason) == (7, "why")
    assert tuple(told) == tuple(picks)


def test_two_bodies_give_two_sources():
    two = SOURCE_DIR / "examples" / "two_cylinders_100m.txt"
    sources = qt.sweep(two).picks().sources
    assert len(sources) == 2
    assert all(s.depth_low <= s.depth <= s.depth_high for s in sources)


def test_cylinder_pick_lies_over_its_centre():
    pick = qt.sweep(CYLINDER, h2=400).picks().first
    assert pick.x == 500.0 and pick.edge == "inside" and not pick.on_edge
    assert 80.0 <= pick.depth <= 130.0


@pytest.mark.parametrize(
    "options, batch, message",
    [
        (dict(h1=100.0, h2=50.0), ["--h1", "100", "--h2", "50"],
         "End depth must be greater than start depth"),
        (dict(n1=0), ["--n1", "0"], "Start number must be >= than 1"),
        (dict(n1=50, n2=10), ["--n1", "50", "--n2", "10"],
         "End number must be greater than start number"),
        (dict(step=0), ["--step", "0"], "Step number must be >= than 1"),
        (dict(step=500), ["--step", "500"],
         "Step number must be less than end number minus start number"),
        (dict(h2=5.0), ["--h2", "5"],
         "Depth difference must be greater average distance between profile points"),
        # The batch tool's own option checks refuse these before the sweep sees them.
        (dict(h2=math.nan), None, "nan Is not a number"),
        (dict(n2=2**40), None, f"{2**40} Is not a number"),
    ],
    ids=["depths", "n1", "n-order", "step-zero", "step-large", "too-shallow", "nan", "n2-huge"],
)
def test_refusals_raise_the_batch_tools_message(options, batch, message, tmp_path):
    with pytest.raises(ValueError) as raised:
        qt.sweep(CYLINDER, **options)
    assert str(raised.value) == message
    if batch is None:
        return
    status, _, stderr = run_batch(CYLINDER, tmp_path, *batch)
    assert status == 2 and message in stderr


@pytest.mark.parametrize("options", [dict(n1=1.5), dict(step="2"), dict(h2="400"),
                                     dict(n1=True)])
def test_parameters_of_the_wrong_type_raise_type_error(options):
    with pytest.raises(TypeError):
        qt.sweep(CYLINDER, **options)


def test_thread_counts_outside_the_range_are_refused():
    for threads in [-1, 1025]:
        with pytest.raises(ValueError, match="threads"):
            qt.sweep(CYLINDER, threads=threads)
