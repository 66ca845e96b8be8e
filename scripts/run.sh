#!/usr/bin/env bash
# Sets everything up, builds, shows a worked example with the batch tool, and opens the
# window. On the first start the window is given a settings file that names the same
# example, so that Calc gives a result at once.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
dir=$(scripts/build.sh | tail -n 1)

example=$PWD/examples/cylinder_150m.txt
out=$PWD/$dir/example
mkdir -p "$out"
echo "Worked example: $(head -n 1 "$example" | cut -c3-)" >&2
"$dir/cli/quilmar-tng-batch" "$example" --h2 400 --grid-name "$out/cylinder_150m.grd" \
  --png "$out" >"$out/table.csv"
echo "Table: $out/table.csv; grid and pictures: $out/" >&2

# The settings record (550 bytes, little-endian): the example's path, the grid name,
# columns A and B, h1 = 0, h2 = 400, N* = 1 to 100 by 1, 101 points.
settings=$dir/app/quilmar-tng.cfg
text_field() {  # a text in a zero-padded field of 255 bytes
  local n
  n=$(LC_ALL=C printf '%s' "$1" | wc -c)
  LC_ALL=C printf '%s' "$1"
  head -c $((255 - n)) /dev/zero
}
grid=$out/cylinder_150m.grd
if [[ ! -e $settings ]] && (($(LC_ALL=C printf '%s' "$example" | wc -c) <= 254)) &&
  (($(LC_ALL=C printf '%s' "$grid" | wc -c) <= 254)); then
  {
    text_field "$example"
    text_field "$grid"
    printf '\x00\x00\x00\x00\x01\x00\x00\x00'                  # columns A, B
    printf '\x00\x00\x00\x00\x00\x00\x00\x00'                  # h1 = 0.0
    printf '\x00\x00\x00\x00\x00\x00\x79\x40'                  # h2 = 400.0
    printf '\x01\x00\x00\x00\x64\x00\x00\x00\x01\x00\x00\x00'  # N* 1, 100, step 1
    printf '\x65\x00\x00\x00'                                  # 101 points
  } >"$settings"
fi

if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
  echo "No display to open the window on; the example's results are above." >&2
  exit 0
fi
exec "$dir/app/quilmar-tng"
