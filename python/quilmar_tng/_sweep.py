"""read_profile, sweep and the Sweep they give: thin wrappers over the C++ module."""

from __future__ import annotations

import numbers
import os
import warnings
from typing import List, NamedTuple, Optional

import numpy as np

from . import _engine

Profile = _engine.Profile


class Section(NamedTuple):
    """The Gn section of one N*.

    ``values`` is float32, depth x distance (row 0 the shallowest level), NaN where the
    section has no value; ``x`` (metres along the profile) and ``depth`` (metres,
    positive down) are its coordinates.
    """

    values: np.ndarray
    x: np.ndarray
    depth: np.ndarray
    n_star: int


class Pick(NamedTuple):
    """A maximum of Gn max against N* and where its section's largest Gn lies.

    ``depth`` (metres, positive down) and ``x`` (metres along the profile) place it;
    ``point`` is 1-based (0, and ``x`` NaN, when the section is flat and its peak has no
    place). ``edge`` says where that place is: "inside", "first_point", "last_point",
    "deepest_level", "shallowest_level" or "unknown"; on an edge the true maximum may lie
    beyond the section.
    """

    n_star: int
    gn_max: float
    depth: float
    x: float
    point: int
    edge: str

    @property
    def on_edge(self) -> bool:
        """True when the section peaks on its first or last point or level."""
        return self.edge not in ("inside", "unknown")


class Source(NamedTuple):
    """A source read from the sweep: a closed maximum of Gn followed from one N* to the
    next and read where its own Gn peaks. ``depth`` lies within ``depth_low`` ..
    ``depth_high`` (metres, positive down); ``x`` is its distance along the profile;
    ``n_star`` the N* whose section shows it, with Gn ``gn`` there. ``kind`` is the simple
    body the profile shows it to be: "cylinder", "compact", "contact" (a slab's edge,
    whose ``top`` and ``bottom`` are the slab's depths there), "prism" (a 2-D block, with
    its ``top`` and ``bottom``) or "none" when none of these fits the profile within its
    noise."""

    depth: float
    depth_low: float
    depth_high: float
    x: float
    n_star: int
    gn: float
    kind: str = "none"
    top: Optional[float] = None
    bottom: Optional[float] = None


class _PickFields(NamedTuple):
    first: Optional[Pick]
    inside: Optional[Pick]
    sources: List[Source]


class Picks(_PickFields):
    """The batch tool's picks: ``first`` is the first interior maximum of Gn max against
    N* (rises into it and falls by 1 % on both sides), or None; ``inside`` is, when the
    first one's section peaks on an edge, the next maximum whose section peaks inside;
    ``sources`` lists the sources it names ("source 1: depth ..."), strongest first, each
    read at its own N* (empty when none was found), as Sweep.sources() does.

    Beside the three (which stay a 3-tuple, so ``first, inside, sources = picks`` holds):
    ``noise_from_term``, the term of the series from which the profile's terms are noise
    (None when no noise was seen), and ``no_source_reason``, the batch tool's reason after
    "sources: none found: " when ``sources`` is empty (None otherwise).
    """

    # Also what _make leaves, which fills the three only.
    noise_from_term: Optional[int] = None
    no_source_reason: Optional[str] = None

    def __new__(cls, first, inside, sources, noise_from_term=None, no_source_reason=None):
        picks = super().__new__(cls, first, inside, sources)
        picks.noise_from_term = noise_from_term
        picks.no_source_reason = no_source_reason
        return picks

    def _replace(self, **fields):
        noise_from_term = fields.pop("noise_from_term", self.noise_from_term)
        no_source_reason = fields.pop("no_source_reason", self.no_source_reason)
        return Picks(*super()._replace(**fields), noise_from_term, no_source_reason)

    def __repr__(self):
        return (f"{super().__repr__()[:-1]}, noise_from_term={self.noise_from_term!r}, "
                f"no_source_reason={self.no_source_reason!r})")


def read_profile(path, x_column="A", cba_column="B", delimiter=None, resample=None) -> Profile:
    """Read a profile file with the program's reader.

    ``x_column`` and ``cba_column`` are column letters (A to Z). By default fields are
    separated by blanks and a line holding any text is skipped, as the window reads;
    ``delimiter`` (",", ";", "tab" or "space") reads a delimited export, as the batch
    tool's --delimiter. ``resample`` ("auto" for the median spacing, or a step in metres)
    puts the points onto an even axis, as --resample. A falling profile is turned round.

    The Profile reports what was skipped (``read_report``), how even the points are
    (``spacing``) and any resampling. An unevenly spaced profile read without resampling
    gives the batch tool's warning as a UserWarning.

    Raises OSError (FileNotFoundError, ...) when the file cannot be opened and ValueError
    when it holds no usable profile.
    """
    profile = _engine.read_profile(os.fspath(path), x_column, cba_column, delimiter, resample)
    if profile.spacing_warning is not None:
        warnings.warn(profile.spacing_warning.removeprefix("warning: ").rstrip(), UserWarning,
                      stacklevel=2)
    return profile


def _checked(name, value, kind, convert, noun):
    """None, or ``value`` as ``convert`` makes it when it is a ``kind`` (True and False
    are refused: numbers.Integral holds them too)."""
    if value is None:
        return None
    if isinstance(value, bool) or not isinstance(value, kind):
        raise TypeError(f"{name} must be {noun}, not {type(value).__name__}")
    return convert(value)


def _whole(name, value):
    return _checked(name, value, numbers.Integral, int, "a whole number")


def _real(name, value):
    return _checked(name, value, numbers.Real, float, "a number")


def sweep(profile, h1=0.0, h2=None, n1=1, n2=None, step=None, threads=None) -> Sweep:
    """Sweep N* from n1 to n2 by step over the section from depth h1 to h2 (metres).

    Unset parameters take the values the window fills in after loading the profile:
    h2 = 0.2 x profile length, n2 = points - 1, step = floor((points + 49) / 100). The
    parameters are checked by the sweep itself: a refused one raises ValueError with the
    program's message. ``profile`` is a Profile or a path. ``threads``: 0 or None uses
    every core. KeyboardInterrupt stops the sweep after the N* it is computing.
    """
    if not isinstance(profile, Profile):
        profile = read_profile(profile)
    result = _engine.sweep(
        profile,
        h1=_real("h1", h1),
        h2=_real("h2", h2),
        n1=_whole("n1", n1),
        n2=_whole("n2", n2),
        step=_whole("step", step),
        threads=_whole("threads", threads),
    )
    return Sweep(result, profile)


def _read_only(array):
    array.flags.writeable = False
    return array


class Sweep:
    """The results of one sweep over N*, and any section of its range on request.

    Arrays (one entry per swept N*): ``n_star``, ``gn_max``, ``gn_max_depth`` (metres,
    positive down) and ``gn_max_x`` (metres along the profile); NaN where a section had
    no value. ``shown_n_star`` is the N* the window shows when the sweep ends. The
    parameters as used: ``h1``, ``h2``, ``n1``, ``n2`` (at most the point count),
    ``step``, ``threads``, ``points``, ``depth_levels``, ``level_spacing``.
    """

    def __init__(self, result, profile):
        self._result = result
        self.profile = profile
        self.n_star = _read_only(result.n_star)
        self.gn_max = _read_only(result.gn_max)
        self.gn_max_depth = _read_only(result.gn_max_depth)
        self.gn_max_x = _read_only(result.gn_max_x)

    shown_n_star = property(lambda self: self._result.shown_n_star, doc="N* shown at the end.")
    h1 = property(lambda self: self._result.h1, doc="Start depth, metres.")
    h2 = property(lambda self: self._result.h2, doc="End depth, metres.")
    n1 = property(lambda self: self._result.n1, doc="First N*.")
    n2 = property(lambda self: self._result.n2, doc="Last N* (at most the point count).")
    step = property(lambda self: self._result.step, doc="Step of N*.")
    threads = property(lambda self: self._result.threads, doc="Threads (0: every core).")
    points = property(lambda self: self._result.points, doc="Points of the profile.")
    depth_levels = property(lambda self: self._result.depth_levels, doc="Levels of a section.")
    level_spacing = property(lambda self: self._result.level_spacing,
                             doc="Metres between a section's levels.")

    def __repr__(self):
        return (
            f"<quilmar_tng.Sweep {self.profile.path}: N* {self.n1} to {self.n2} by "
            f"{self.step}, h {self.h1:g} to {self.h2:g} m>"
        )

    def _n(self, n_star):
        return self.shown_n_star if n_star is None else _whole("n_star", n_star)

    def section(self, n_star=None) -> Section:
        """The Gn section of ``n_star`` (default: the shown N*), any N* of the swept range.

        Computed again when it is not the section held last. Raises ValueError outside
        n1..n2, except for the shown N*, which follows the point count and may lie
        outside a narrow range.
        """
        n = self._n(n_star)
        values, x, depth = _engine.section(self._result, n)
        return Section(values, x, depth, n)

    def save_grid(self, grid_name, n_star=None) -> str:
        """Save the section of ``n_star`` (default: the shown N*) as a Surfer 6 grid.

        As the window's Save grid names it: ``grid_name`` without its extension, "_",
        N* in four digits, ".grd" (cylinder.grd -> cylinder_0075.grd). Returns that path.
        Raises OSError when the file cannot be written.
        """
        return _engine.save_grid(self._result, str(grid_name), self._n(n_star))

    def picks(self) -> Picks:
        """The batch tool's picks: its choice of N* and the sources it lists (see Picks)."""
        first, inside = _engine.picks(self._result)
        return Picks(
            Pick(*first) if first is not None else None,
            Pick(*inside) if inside is not None else None,
            self.sources(),
            *_engine.source_noise(self._result),
        )

    def sources(self) -> List[Source]:
        """The sources the batch tool lists ("source 1: depth ..."), strongest first; empty
        when none was found. Unlike picks().first, each body gets its own N*. The same
        list as picks().sources."""
        return [Source(*s) for s in _engine.sources(self._result)]

    def table(self):
        """The batch tool's table as a pandas DataFrame, one row per swept N*."""
        import pandas as pd

        return pd.DataFrame(
            {
                "n_star": self.n_star,
                "gn_max": self.gn_max,
                "gn_max_depth_m": self.gn_max_depth,
                "gn_max_x_m": self.gn_max_x,
            }
        )

    def to_xarray(self, n_stars=None):
        """The sweep as an xarray.Dataset laid out as the batch tool's netCDF file.

        ``n_stars``: the sections to include, in ascending N* (default: the shown N*);
        "all" takes every swept N*. Needs xarray. ``xarray.open_dataset`` on the batch
        tool's ``--netcdf`` file of the same sweep gives the same dataset.
        """
        from ._xarray import sweep_dataset

        return sweep_dataset(self, n_stars)
