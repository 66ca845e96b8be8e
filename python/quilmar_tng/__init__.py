"""Total normalized gradient (TNG) of gravity profiles, on the program's own C++ engine.

The same reader, sweep and grid saving as the window and ``quilmar-tng-batch``::

    import quilmar_tng as qt

    profile = qt.read_profile("examples/cylinder_100m.txt")
    result = qt.sweep(profile, h2=400)          # N* = 1 .. M-1 by the default step
    best = result.picks().first                  # the batch tool's choice of N*
    section = result.section(best.n_star)        # Gn, depth x distance, blanks NaN
    result.save_grid("cylinder.grd", best.n_star)

    table = qt.survey(["a.txt", "b.txt"], h2=400)   # one row per profile, on Dask

The engine runs without the GIL, on ``threads`` threads (0 or None: every core); Ctrl-C
stops a sweep after the N* it is computing.
"""

from ._engine import Profile, __version__
from ._sweep import Pick, Picks, Section, Source, Sweep, read_profile, sweep
from .survey import read_survey_table, survey, survey_serial

__all__ = [
    "Pick",
    "Picks",
    "Profile",
    "Section",
    "Source",
    "Sweep",
    "read_profile",
    "read_survey_table",
    "survey",
    "survey_serial",
    "sweep",
]
