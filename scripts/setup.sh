#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, when missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  dpkg-dev help2man
  qt6-base-dev qt6-svg-dev libfftw3-dev libcli11-dev
  libnetcdf-dev nlohmann-json3-dev
  libproj-dev libgdal-dev gdal-bin
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  python3-gdal
  pybind11-dev python3-dev python3-numpy python3-pandas python3-xarray python3-netcdf4
  python3-dask python3-distributed python3-pytest
  gmt
  clang libclang-rt-14-dev llvm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then as_root=(sudo); fi
echo "Installing: ${missing[*]}" >&2
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
