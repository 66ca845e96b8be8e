"""Surveys: one task per profile on a Dask cluster, one table row per profile.

Each task runs its profile exactly as one profile of the batch tool's survey
(``quilmar-tng-batch a.txt b.txt ...``) and returns that profile's line of the batch
tool's survey table, so the columns and their values are the tool's.

What crosses the network: each task gets a file path (read on the worker, so the file
must be visible there) and the options; it sends back one line of text. Sections stay on
the workers (and are not kept).
"""

from __future__ import annotations

import io
import os

from . import _engine
from ._sweep import Profile, _real, _whole


def _task_threads():
    """One thread per task when the worker runs several tasks at once; when it runs one
    (or off a Dask worker), every core this process may run on, which on a batch
    system's node is the share the job was given, not the whole machine."""
    try:
        from distributed import get_worker

        worker = get_worker()
    except (ImportError, ValueError):
        worker = None
    if worker is not None and getattr(worker, "state", worker).nthreads > 1:
        return 1  # newer releases keep the count in worker.state
    return len(os.sched_getaffinity(0))


def _source(source, read_options):
    """The path and read options of a path or of a Profile (which is read again there)."""
    if isinstance(source, Profile):
        options = {"x_column": source.x_column, "cba_column": source.cba_column}
        if source.resampling is not None:
            options["resample"] = source.resampling["step"]
        return source.path, options | dict(read_options or {})
    return os.fspath(source), dict(read_options or {})


def profile_row(source, read_options=None, sweep_options=None):
    """The survey table's line of one profile (a path or a Profile), header first, as the
    batch tool writes it. A profile that cannot be read or swept gets its error in the
    line instead of raising."""
    path, read = _source(source, read_options)
    sweep = dict(sweep_options or {})
    unknown = set(read) - {"x_column", "cba_column", "delimiter", "resample"}
    unknown |= set(sweep) - {"h1", "h2", "n1", "n2", "step", "threads"}
    if unknown:
        raise TypeError(f"unknown survey options: {', '.join(sorted(unknown))}")
    threads = _whole("threads", sweep.get("threads"))
    return _engine.survey_row(
        path,
        x_column=read.get("x_column", "A"),
        cba_column=read.get("cba_column", "B"),
        delimiter=read.get("delimiter"),
        resample=read.get("resample"),
        h1=_real("h1", sweep.get("h1")),
        h2=_real("h2", sweep.get("h2")),
        n1=_whole("n1", sweep.get("n1")),
        n2=_whole("n2", sweep.get("n2")),
        step=_whole("step", sweep.get("step")),
        threads=_task_threads() if threads is None else threads,
    )


def read_survey_table(source):
    """The batch tool's survey table (a path, or its text) as the DataFrame survey()
    gives: whole numbers as nullable integers, missing numbers as NaN, ``uneven`` as a
    boolean, empty texts as "" (not NaN)."""
    import pandas as pd

    text = source if isinstance(source, str) and "\n" in source else open(source).read()
    return pd.read_csv(
        io.StringIO(text),
        keep_default_na=False,
        na_values={c: [""] for c in _NUMBER_COLUMNS + _WHOLE_COLUMNS},
        dtype={c: "Int64" for c in _WHOLE_COLUMNS},
        converters={"uneven": lambda t: {"true": True, "false": False}.get(t, pd.NA)},
    )


def _table(lines):
    return read_survey_table(
        _engine.survey_header() + "".join(line.split("\n", 1)[1] for line in lines))


# Empty fields of these columns are missing numbers; elsewhere (warnings, error, edge)
# an empty field is an empty text.
_WHOLE_COLUMNS = ["points", "n_star", "inside_n_star"]
_NUMBER_COLUMNS = [
    "spacing_assumed_m", "spacing_median_m", "spacing_min_m", "spacing_max_m",
    "largest_shift_m", "gn_max", "depth_m", "x_m", "inside_depth_m", "inside_x_m",
]


def survey_serial(paths, read_options=None, **sweep_options):
    """The same table as survey(), computed in this process one profile after another."""
    return _table([profile_row(p, read_options, sweep_options) for p in paths])


def survey(paths, client=None, read_options=None, **sweep_options):
    """Sweep every profile in ``paths`` on a Dask cluster; one row per profile, in order.

    ``paths``: file paths or Profiles (a Profile is read again on the worker from its
    path, with its columns and resampling). ``client``: a dask.distributed Client;
    without one a LocalCluster is started for the call and closed after it.
    ``sweep_options`` are sweep()'s (h1, h2, n1, n2, step, threads); ``read_options``
    read_profile()'s (x_column, cba_column, delimiter, resample). Each task uses one
    engine thread when its worker runs several tasks at once, unless ``threads`` is given.

    The table is the batch tool's survey table: file, status (the batch tool's exit
    status for that profile alone), points, the spacing figures, the first interior
    maximum (n_star, gn_max, depth_m, x_m, edge), the next one inside the section when
    the first peaks on an edge (inside_*), warnings and error. A profile that fails has
    its error there; the others go on.
    """
    from distributed import Client, LocalCluster

    sources = list(paths)
    own_cluster = None
    if client is None:
        own_cluster = LocalCluster(processes=True)
        client = Client(own_cluster)
    try:
        futures = client.map(profile_row, sources, read_options=read_options,
                             sweep_options=sweep_options, pure=False)
        lines = client.gather(futures)
    finally:
        if own_cluster is not None:
            client.close()
            own_cluster.close()
    return _table(lines)
