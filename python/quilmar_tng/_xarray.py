"""Sweep.to_xarray: the sweep and some of its sections as an xarray.Dataset, laid out as
the batch tool's netCDF file (``--netcdf``), so that code reads either the same way."""

import numpy as np
import xarray as xr

from . import _engine


def _section_n_stars(sweep, n_stars):
    if n_stars is None:
        return [sweep.shown_n_star]
    if isinstance(n_stars, str):
        if n_stars != "all":
            raise ValueError(f"n_stars: 'all' or a list of N*, not {n_stars!r}")
        return [int(n) for n in sweep.n_star]
    if np.ndim(n_stars) == 0:
        return [int(n_stars)]
    return sorted({int(n) for n in n_stars})


def sweep_dataset(sweep, n_stars=None):
    chosen = _section_n_stars(sweep, n_stars)
    sections = [sweep.section(n) for n in chosen]
    return xr.Dataset(
        {
            "gn": (("n_star", "depth", "x"), np.stack([s.values for s in sections]),
                   {"long_name": "total normalized gradient Gn", "units": "1"}),
            "gn_max": ("swept_n_star", sweep.gn_max,
                       {"long_name": "largest Gn of the section", "units": "1"}),
            "gn_max_depth": ("swept_n_star", sweep.gn_max_depth,
                             {"long_name": "depth of the largest Gn of the section",
                              "units": "m", "positive": "down"}),
            "gn_max_x": ("swept_n_star", sweep.gn_max_x,
                         {"long_name": "distance along the profile of the largest Gn of the "
                                       "section", "units": "m"}),
        },
        coords={
            "n_star": ("n_star", np.asarray(chosen, dtype=np.int32),
                       {"long_name": "number of series terms N* of the section"}),
            "depth": ("depth", sections[0].depth,
                      {"long_name": "depth below the profile", "units": "m", "axis": "Z",
                       "positive": "down", "standard_name": "depth"}),
            "x": ("x", sections[0].x,
                  {"long_name": "distance along the profile", "units": "m", "axis": "X"}),
            "swept_n_star": ("swept_n_star", sweep.n_star,
                             {"long_name": "number of series terms N* of the sweep"}),
        },
        attrs={
            "Conventions": "CF-1.8",
            "title": "Total normalized gradient Gn of a gravity profile",
            "source": f"quilmar_tng {_engine.__version__}",
            "source_file": sweep.profile.path,
            "h1_m": sweep.h1,
            "h2_m": sweep.h2,
            "n1": sweep.n1,
            "n2": sweep.n2,
            "step": sweep.step,
            "level_spacing_m": sweep.level_spacing,
            "shown_n_star": sweep.shown_n_star,
        },
    )
