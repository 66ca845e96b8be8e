#!/usr/bin/env bash
# A whole batch run of a small profile, start to end, against the prototype's whole run:
# both programs run in turn ROUNDS times (interleaved), then the best and the median of
# each and their ratio.
#   bench/startup_bench.sh [BUILD_DIR [PROFILE [ROUNDS]]]
set -euo pipefail
build=${1:-build}
profile=${2:-examples/cylinder_100m.txt}
rounds=${3:-30}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

batch=("$build/cli/quilmar-tng-batch" "$profile" --grid-name "$scratch/b.grd")
prototype=("$build/bench/quilmar_prototype_run" "$profile" "$scratch/p.grd")
"${batch[@]}" >/dev/null 2>&1  # plans into the cache, files into the page cache
"${prototype[@]}" >/dev/null

seconds() {  # runs its arguments once, prints the wall time in seconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN {printf "%.6f\n", ns / 1e9}'
}

: >"$scratch/batch.txt"
: >"$scratch/prototype.txt"
for ((i = 0; i < rounds; ++i)); do
  seconds "${batch[@]}" >>"$scratch/batch.txt"
  seconds "${prototype[@]}" >>"$scratch/prototype.txt"
done

stats() { sort -n "$1" | awk '{v[NR] = $1} END {printf "%.4f %.4f", v[1], v[int((NR + 1) / 2)]}'; }
read -r batchBest batchMedian <<<"$(stats "$scratch/batch.txt")"
read -r protoBest protoMedian <<<"$(stats "$scratch/prototype.txt")"
printf 'whole run of %s, %d rounds: best / median seconds\n' "$profile" "$rounds"
printf '  batch tool  %s / %s\n' "$batchBest" "$batchMedian"
printf '  prototype   %s / %s\n' "$protoBest" "$protoMedian"
awk -v a="$batchBest" -v b="$protoBest" -v c="$batchMedian" -v d="$protoMedian" \
  'BEGIN {printf "  ratio       %.2f / %.2f\n", a / b, c / d}'
