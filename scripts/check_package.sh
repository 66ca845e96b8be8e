#!/usr/bin/env bash
# Unpacks a Debian package of the project into a folder (no installing, no root needed)
# and runs what it holds from there: the batch tool on an example, the Python module,
# the man page and the desktop entry.
#   scripts/check_package.sh build-programs/quilmar-tng_0.1.0_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

deb=$1
root=$(realpath "$(dirname "$deb")")/unpacked
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
echo "$deb depends on: $(dpkg-deb -f "$deb" Depends)"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
docs=$root/usr/share/doc/quilmar-tng
"$root/usr/bin/quilmar-tng-batch" "$docs/examples/cylinder_100m.txt" --h2 400 \
  --grid-name "$out/cylinder.grd" --csv "$out/table.csv" --png "$out" --netcdf "$out/c.nc" \
  --figures "$out/figures" --format svg 2>"$out/summary.txt"
grep -q "first interior maximum of Gn max against N\* at N\* = 46" "$out/summary.txt"
test -s "$out/cylinder_0075.grd"
test -s "$out/section_0075.png"  # drawn by the installed drawing part
test -s "$out/c.nc"              # written by the installed netCDF part
grep -q "Gn" "$out/figures/cylinder_100m_section_0075.svg"  # through Qt's SVG library
echo "installed batch tool: $(head -n 1 "$out/table.csv"), $(($(wc -l <"$out/table.csv") - 1)) rows"

# A station run: the installed geodesy part projects the longitudes and writes the
# GeoPackage.
{
  echo "id,lon,lat,cba"
  for i in $(seq 0 39); do
    echo "s$i,-123.$(printf '%02d' "$i"),38.5,$((i % 7))"
  done
} >"$out/stations.csv"
"$root/usr/bin/quilmar-tng-batch" --stations "$out/stations.csv" --lon-column lon \
  --lat-column lat --line 400000,4262000,600000,4262000 --half-width 5000 \
  --out-dir "$out/lines" --source-map "$out/sources.gpkg" 2>"$out/stations.txt" >/dev/null
grep -q "40 stations read from .* in EPSG:32610" "$out/stations.txt"
test -s "$out/sources.gpkg"  # written by the installed geodesy part
echo "installed station run: $(($(wc -l <"$out/stations.csv") - 1)) stations, GeoPackage written"

site=$(find "$root/usr/lib" -type d -name quilmar_tng -path "*-packages/*")
PYTHONPATH=$(dirname "$site") /usr/bin/python3 - "$root" "$docs/examples/cylinder_100m.txt" <<'PY'
import sys
import quilmar_tng as qt
root, example = sys.argv[1:]
assert qt.__file__.startswith(root), qt.__file__
pick = qt.sweep(example, h2=400).picks().first
assert (pick.n_star, pick.x) == (46, 500.0), pick
print(f"installed Python module: {qt.__file__}: first pick N* = {pick.n_star}")
PY

zcat "$root/usr/share/man/man1/quilmar-tng-batch.1.gz" | grep -q '^\.SH OPTIONS'
grep -qx "Exec=quilmar-tng" "$root/usr/share/applications/quilmar-tng.desktop"
test -s "$root/usr/share/icons/hicolor/scalable/apps/quilmar-tng.svg"
test -x "$root/usr/bin/quilmar-tng"
echo "man page, desktop entry, icon and window: present"
