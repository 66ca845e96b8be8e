"""Total normalized gradient (TNG) of gravity profiles, on the program's own C++ engine.

The same reader, sweep and grid saving as the window and ``quilmar-tng-batch``::

    import quilmar_tng as qt

    profile = qt.read_profile("examples/cylinder_100m.txt")
    result = qt.sweep(profile, h2=400)          # N* = 1 .. M-1 by the default step
    best = result.picks().first                  # the batch tool's choice of N*
    section = result.section(best.n_star)        # Gn, depth x distance, blanks NaN
    result.save_grid("cylinder.grd", best.n_star)

    table = qt.survey(["a.txt", "b.txt"], h2=400)   # one row per profile, on Dask

The engine runs without the GIL, on ``threads`` threads (0 or None: every CPU the process
may use); Ctrl-C stops a sweep after the N* it is computing.

Settings of the whole process are the caller's to make: the package measures its FFT plans
and keeps them in the user's cache folder, as the programs do, so that its results are
theirs to the last bit (``use_fft_wisdom_cache``); ``keep_scratch_memory`` makes sweeps
faster at the price of memory that stays with the process, ``return_freed_memory`` gives
freed memory back, and ``release_fft_plans`` frees FFTW's plans.
"""

from ._engine import (
    Profile,
    __version__,
    keep_scratch_memory,
    release_fft_plans,
    return_freed_memory,
    use_fft_wisdom_cache,
)
from ._sweep import Pick, Picks, Section, Source, Sweep, read_profile, sweep
from .survey import read_survey_table, survey, survey_serial

__all__ = [
    "Pick",
    "Picks",
    "Profile",
    "Section",
    "Source",
    "Sweep",
    "keep_scratch_memory",
    "read_profile",
    "read_survey_table",
    "release_fft_plans",
    "return_freed_memory",
    "survey",
    "survey_serial",
    "sweep",
    "use_fft_wisdom_cache",
]

use_fft_wisdom_cache()
