"""What the Python tests share: where the sources and the batch tool are, the profiles
every comparison runs on, and the batch tool run as a program."""

import glob
import os
import subprocess
from pathlib import Path

import pytest

SOURCE_DIR = Path(os.environ.get("QUILMAR_SOURCE_DIR", Path(__file__).resolve().parents[2]))
BATCH = os.environ.get("QUILMAR_BATCH", str(SOURCE_DIR / "build" / "cli" / "quilmar-tng-batch"))

EXAMPLES = sorted(glob.glob(str(SOURCE_DIR / "examples" / "*.txt")))
REAL_PROFILES = sorted(glob.glob(str(SOURCE_DIR / "tests" / "data" / "real" / "*.txt")))
REAL_PROFILES = [p for p in REAL_PROFILES if not Path(p).name.startswith("LICENSE")]
ALL_PROFILES = EXAMPLES + REAL_PROFILES


def profile_id(path):
    return Path(path).stem


def run_batch(profile, tmp_path, *options):
    """Runs the batch tool on `profile` with its grids and table in tmp_path; returns
    (exit status, the table's rows as lists of texts, standard error)."""
    table = tmp_path / "table.csv"
    done = subprocess.run(
        [BATCH, str(profile), "--csv", str(table), "--grid-name", str(tmp_path / "g.grd"),
         *map(str, options)],
        capture_output=True, text=True, timeout=300, check=False,
    )
    rows = []
    if table.exists():
        rows = [line.split(",") for line in table.read_text().splitlines()[1:]]
    return done.returncode, rows, done.stderr


def write_profile(path, x, cba):
    with open(path, "w") as f:
        for xi, ci in zip(x, cba):
            f.write(f"{xi!r} {ci!r}\n")
    return path


def pytest_collection_modifyitems(config, items):
    """QUILMAR_TEST_SHARD=K/N keeps every N-th test from the K-th on (K counted from 1), so
    that CTest can run a long file as N tests side by side."""
    shard = os.environ.get("QUILMAR_TEST_SHARD")
    if not shard:
        return
    k, n = (int(v) for v in shard.split("/"))
    kept = [item for i, item in enumerate(items) if i % n == k - 1]
    config.hook.pytest_deselected(items=[item for item in items if item not in kept])
    items[:] = kept


@pytest.fixture(scope="session")
def long_profile(tmp_path_factory):
    """A 2000-point profile over a buried cylinder: a sweep of it takes seconds."""
    import numpy as np

    x = np.linspace(0.0, 19990.0, 2000)
    cba = 5.0 * 200.0**2 / ((x - 10000.0) ** 2 + 200.0**2) + 0.001 * x
    return write_profile(tmp_path_factory.mktemp("long") / "long.txt", x, cba)
