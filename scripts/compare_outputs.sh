#!/usr/bin/env bash
# Runs two builds of the batch tool on the example and measured profiles and compares
# every file they write, byte for byte: a change that is meant to keep the outputs must
# leave no difference. Usage: compare_outputs.sh OLD_TOOL NEW_TOOL [WORK_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
old=$(realpath "$1") new=$(realpath "$2") root=$PWD
work=${3:-$(mktemp -d)}
profiles=(examples/*.txt tests/data/real/*.txt)
runs=("" "--all-grids --json - --netcdf auto" "--png pictures --n1 3 --n2 40 --step 2 --save 10"
      "--h1 20 --h2 300 --threads 1" "--resample auto --threads 3 --json -")
status=0
for tool in old new; do
  exe=${!tool}
  for r in "${!runs[@]}"; do
    for p in "${profiles[@]}"; do
      dir=$work/$tool/$r/$(basename "$p" .txt)
      mkdir -p "$dir"
      cp "$p" "$dir/profile.txt"
      # shellcheck disable=SC2086
      (cd "$dir" && "$exe" -q ${runs[$r]} profile.txt >stdout 2>stderr; echo $? >status) || true
    done
  done
  # All of them as one survey, several profiles at once.
  dir=$work/$tool/survey
  mkdir -p "$dir"
  (cd "$dir" && "$exe" -q --out-dir out --json survey.json "${profiles[@]/#/$root/}" \
    >stdout 2>stderr; echo $? >status) || true
done
# Timings are the only figures allowed to differ.
find "$work" \( -name stdout -o -name survey.json \) -exec sed -i -E 's/"(sweep_seconds|seconds|[a-z_]*_seconds)": *[0-9.e+-]+/"\1": 0/g' {} +
if diff -r "$work/old" "$work/new"; then
  echo "identical: ${#runs[@]} runs on ${#profiles[@]} profiles and a survey of them ($work)"
else
  status=1
fi
exit $status
