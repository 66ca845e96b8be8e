#!/usr/bin/env bash
# The source maps of parallel lines over the measured stations as GDAL's own ogrinfo opens
# them: one feature a source, as many as the CSV map lists (skipped without ogrinfo).
set -euo pipefail
batch=$1
stations=$2
command -v ogrinfo >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for map in sources.csv sources.geojson sources.gpkg; do
  "$batch" --stations "$stations" --lon-column lonWGS84 --lat-column latWGS84 --cba-column CBA \
    --lines-every 5000 --azimuth 45 --half-width 1000 --resample auto --out-dir "$work/out" \
    --source-map "$work/$map" -q >/dev/null
done
listed=$(($(wc -l <"$work/sources.csv") - 1))
if ((listed < 1)); then
  echo "the CSV map lists no source" >&2
  exit 1
fi
for map in sources.geojson sources.gpkg; do
  count=$(ogrinfo -ro -so -al "$work/$map" | sed -n 's/^Feature Count: //p')
  if [[ $count != "$listed" ]]; then
    echo "$map: ogrinfo sees ${count:-no} features, the CSV lists $listed" >&2
    exit 1
  fi
done
# The GeoPackage is in the stations' CRS, the GeoJSON in longitude and latitude.
ogrinfo -ro -so -al "$work/sources.gpkg" | grep -q 'UTM zone 10N' || { echo "the GeoPackage is not in UTM 10N" >&2; exit 1; }
ogrinfo -ro -so -al "$work/sources.geojson" | grep -q '^Extent: (-12[23]\.' || { echo "the GeoJSON is not in longitude" >&2; exit 1; }
echo "source maps: $listed features in each"
