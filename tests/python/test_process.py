"""The settings of the whole process: a Python process gives a sweep's memory back, and
the FFT plans can be freed and made again between sweeps."""

import os
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import quilmar_tng as qt
from conftest import write_profile

# Run in a fresh interpreter, so that nothing else the tests did sits in its heap.
RSS_SCRIPT = textwrap.dedent(
    """
    import gc, sys
    import quilmar_tng as qt

    def rss_mb():
        with open("/proc/self/status") as status:
            for line in status:
                if line.startswith("VmRSS"):
                    return int(line.split()[1]) / 1024

    profile = qt.read_profile(sys.argv[1])
    before = rss_mb()
    result = qt.sweep(profile, n1=1, n2=3000, step=1000, threads=2)
    section = result.section(result.shown_n_star)
    peak = rss_mb()
    del section, result
    gc.collect()
    print(before, peak, rss_mb())
    """
)


@pytest.fixture(scope="module")
def large_profile(tmp_path_factory):
    x = np.linspace(0.0, 11998.0, 6000)
    cba = 5.0 * 300.0**2 / ((x - 6000.0) ** 2 + 300.0**2)
    return write_profile(tmp_path_factory.mktemp("large") / "large.txt", x, cba)


def test_memory_of_a_sweep_goes_back_to_the_system(large_profile):
    done = subprocess.run(
        [sys.executable, "-c", RSS_SCRIPT, str(large_profile)],
        capture_output=True, text=True, timeout=300, check=True, env=os.environ,
    )
    before, peak, after = map(float, done.stdout.split())
    # The grid rows alone are about 30 MB; before, all of the growth stayed.
    assert peak - before > 30
    assert after - before < 0.3 * (peak - before), (before, peak, after)


def test_plans_freed_between_sweeps_are_made_again(long_profile):
    profile = qt.read_profile(long_profile)
    first = qt.sweep(profile, n1=1, n2=400, step=50)
    qt.release_fft_plans()
    again = qt.sweep(profile, n1=1, n2=400, step=50)
    np.testing.assert_array_equal(again.gn_max, first.gn_max)
    np.testing.assert_array_equal(
        again.section(again.shown_n_star).values, first.section(first.shown_n_star).values
    )
