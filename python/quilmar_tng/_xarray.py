"""Sweep.to_xarray: the sweep and some of its sections as an xarray.Dataset."""

import numpy as np
import xarray as xr


def _section_n_stars(sweep, n_stars):
    if n_stars is None:
        return [sweep.shown_n_star]
    if isinstance(n_stars, str):
        if n_stars != "all":
            raise ValueError(f"n_stars: 'all' or a list of N*, not {n_stars!r}")
        return [int(n) for n in sweep.n_star]
    if np.ndim(n_stars) == 0:
        return [int(n_stars)]
    return list(dict.fromkeys(int(n) for n in n_stars))


def sweep_dataset(sweep, n_stars=None):
    chosen = _section_n_stars(sweep, n_stars)
    sections = [sweep.section(n) for n in chosen]
    gn = np.stack([s.values for s in sections]) if sections else None
    x = sections[0].x
    depth = sections[0].depth
    dataset = xr.Dataset(
        {
            "gn": (("n_star", "depth", "x"), gn, {"long_name": "normalized full gradient Gn",
                                                 "units": "1"}),
            "gn_max": ("swept_n_star", sweep.gn_max,
                       {"long_name": "largest Gn of the section", "units": "1"}),
            "gn_max_depth": ("swept_n_star", sweep.gn_max_depth,
                             {"long_name": "depth of the largest Gn", "units": "m",
                              "positive": "down"}),
            "gn_max_x": ("swept_n_star", sweep.gn_max_x,
                         {"long_name": "distance of the largest Gn along the profile",
                          "units": "m"}),
        },
        coords={
            "n_star": ("n_star", np.asarray(chosen, dtype=np.int32),
                       {"long_name": "number of series terms N*"}),
            "swept_n_star": ("swept_n_star", sweep.n_star,
                             {"long_name": "number of series terms N*"}),
            "depth": ("depth", depth, {"long_name": "depth", "units": "m", "positive": "down"}),
            "x": ("x", x, {"long_name": "distance along the profile", "units": "m"}),
        },
        attrs={
            "Conventions": "CF-1.8",
            "source_file": sweep.profile.path,
            "h1": sweep.h1,
            "h2": sweep.h2,
            "n1": sweep.n1,
            "n2": sweep.n2,
            "step": sweep.step,
        },
    )
    return dataset
