"""Surveys: one sweep per profile, spread over a Dask cluster, one table row per profile.

What crosses the network: each task gets a path (read on the worker, so the file must be
visible there) or a Profile (its two arrays), and the sweep options; it sends back one
small row. Sections stay on the workers.
"""

from __future__ import annotations

import math
import os

from ._sweep import Profile, read_profile, sweep

# The row of a profile that could not be read or swept has these empty.
_PICK_COLUMNS = ("n_star", "gn_max", "depth_m", "x_m", "point", "on_edge")


def _task_threads():
    """One thread per task when the worker runs several tasks at once; every core when
    it runs one (or when not on a Dask worker)."""
    try:
        from distributed import get_worker

        worker = get_worker()
    except (ImportError, ValueError):
        return 0
    state = getattr(worker, "state", worker)  # where newer releases keep the count
    return 1 if state.nthreads > 1 else 0


def _pick_fields(prefix, pick):
    if pick is None:
        return {prefix + name: math.nan for name in _PICK_COLUMNS} | {prefix + "on_edge": None}
    return {
        prefix + "n_star": pick.n_star,
        prefix + "gn_max": pick.gn_max,
        prefix + "depth_m": pick.depth,
        prefix + "x_m": pick.x,
        prefix + "point": pick.point,
        prefix + "on_edge": pick.on_edge,
    }


def profile_row(source, read_options=None, sweep_options=None):
    """The survey row of one profile (a path or a Profile): never raises for a bad
    profile; its ``error`` column says what went wrong."""
    read_options = read_options or {}
    sweep_options = dict(sweep_options or {})
    name = source.path if isinstance(source, Profile) else os.fspath(source)
    row = {"file": name, "points": math.nan, "error": ""}
    try:
        profile = source if isinstance(source, Profile) else read_profile(source, **read_options)
        row["points"] = profile.points
        if sweep_options.get("threads") is None:
            sweep_options["threads"] = _task_threads()
        result = sweep(profile, **sweep_options)
    except (OSError, ValueError, MemoryError) as error:
        row |= _pick_fields("", None) | _pick_fields("inside_", None)
        row["error"] = str(error)
        return row
    picks = result.picks()
    row |= _pick_fields("", picks.first) | _pick_fields("inside_", picks.inside)
    return row


def _table(rows):
    import pandas as pd

    columns = ["file", "points"]
    columns += list(_PICK_COLUMNS) + ["inside_" + c for c in _PICK_COLUMNS] + ["error"]
    return pd.DataFrame(rows, columns=columns)


def survey_serial(paths, read_options=None, **sweep_options):
    """The same table as survey(), computed in this process one profile after another."""
    return _table([profile_row(p, read_options, sweep_options) for p in paths])


def survey(paths, client=None, read_options=None, **sweep_options):
    """Sweep every profile in ``paths`` on a Dask cluster; one row per profile, in order.

    ``client``: a dask.distributed Client; without one a LocalCluster is started for
    the call and closed after it. ``sweep_options`` are sweep()'s (h1, h2, n1, n2, step,
    threads); ``read_options`` read_profile()'s. Each task uses one thread when its
    worker runs several tasks at once, unless ``threads`` is given.

    Columns: file, points; the first interior maximum of Gn max against N* (n_star,
    gn_max, depth_m, x_m, point, on_edge); the next one inside the section when the first
    peaks on an edge (inside_*); error (empty when the profile was swept).
    """
    from distributed import Client, LocalCluster

    sources = list(paths)
    own_cluster = None
    if client is None:
        own_cluster = LocalCluster(processes=True)
        client = Client(own_cluster)
    try:
        futures = client.map(
            profile_row,
            sources,
            read_options=read_options,
            sweep_options=sweep_options,
            pure=False,
        )
        rows = client.gather(futures)
    finally:
        if own_cluster is not None:
            client.close()
            own_cluster.close()
    return _table(rows)
