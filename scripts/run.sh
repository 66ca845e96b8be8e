#!/usr/bin/env bash
# Sets everything up, builds, shows a worked example with the batch tool, and opens the
# window. On the first start the window is given a settings file that names the same
# example, so that Calc gives a result at once.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# The build shows its progress and its errors as it goes; only its folder comes back.
if ! dir=$(scripts/build.sh); then
  echo "run.sh: the build failed; its errors are above." >&2
  exit 1
fi

example=$PWD/examples/cylinder_150m.txt
out=$PWD/$dir/example
mkdir -p "$out"
echo "Worked example: $(head -n 1 "$example" | cut -c3-)" >&2
"$dir/cli/quilmar-tng-batch" "$example" --h2 400 --grid-name "$out/cylinder_150m.grd" \
  --png "$out" >"$out/table.csv"
echo "Table: $out/table.csv; grid and pictures: $out/" >&2

# The window's first start gets a settings file naming the same example with h1 = 0,
# h2 = 400, N* = 1 to 100 by 1, written by the program's own settings writer.
settings=$dir/app/quilmar-tng.cfg
if [[ ! -e $settings ]]; then
  "$dir/cli/quilmar-write-settings" "$settings" --profile "$example" \
    --grid-name "$out/cylinder_150m.grd" --h1 0 --h2 400 --n1 1 --n2 100 --step 1 ||
    echo "No settings file for the first start; the window opens with its defaults." >&2
fi

if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
  echo "No display to open the window on; the example's results are above." >&2
  exit 0
fi
exec "$dir/app/quilmar-tng"
