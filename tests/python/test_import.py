"""The package imports as the documentation says: from the build tree, and from a prefix
that `cmake --install` filled, each in a Python that sees nothing else of the project."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import SOURCE_DIR

BUILD_DIR = Path(os.environ.get("QUILMAR_BUILD_DIR", SOURCE_DIR / "build"))
CMAKE = os.environ.get("QUILMAR_CMAKE", "cmake")
PACKAGES_DIR = os.environ.get("QUILMAR_PYTHON_PACKAGES_DIR")

# Sweeps an example with the package it imported and says where that package lies.
CHECK = """
import quilmar_tng as qt, sys
pick = qt.sweep(sys.argv[1], h2=400).picks().first
assert (pick.n_star, pick.x) == (46, 500.0), pick
print(qt.__file__)
"""


def import_from(packages, cwd):
    """Runs CHECK in Debian's Python with only `packages` added to its path, from `cwd`
    (so that nothing in the working folder can stand in for the package)."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "PYTHONPATH": str(packages),
           "PYTHONDONTWRITEBYTECODE": "1"}
    done = subprocess.run(
        ["/usr/bin/python3", "-c", CHECK, str(SOURCE_DIR / "examples" / "cylinder_100m.txt")],
        cwd=cwd, env=env, capture_output=True, text=True, timeout=120, check=False)
    assert done.returncode == 0, done.stderr
    return Path(done.stdout.strip())


def test_imports_from_the_build_tree(tmp_path):
    packages = BUILD_DIR / "python"
    assert import_from(packages, tmp_path).is_relative_to(packages / "quilmar_tng")


@pytest.mark.skipif(PACKAGES_DIR is None, reason="run from CTest, which knows the install layout")
def test_imports_from_an_installed_prefix(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run([CMAKE, "--install", str(BUILD_DIR), "--prefix", str(prefix)],
                   capture_output=True, text=True, timeout=300, check=True)
    packages = prefix / PACKAGES_DIR
    assert import_from(packages, tmp_path).is_relative_to(packages / "quilmar_tng")
    assert sorted(p.name for p in (packages / "quilmar_tng").glob("*.py")) == \
        ["__init__.py", "_sweep.py", "_xarray.py", "survey.py"]
