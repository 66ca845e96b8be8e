#!/usr/bin/env bash
# How fast the batch tool refuses a profile path that is no readable file: a FIFO without
# a writer (which a plain open would wait on for ever), a missing file and a folder, each
# ROUNDS times; prints the slowest and the median wall time of each. A refusal is meant to
# take a few milliseconds, well under a second.
#   bench/refusal_bench.sh [BUILD_DIR [ROUNDS]]
set -euo pipefail
build=${1:-build}
rounds=${2:-20}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkfifo "$scratch/fifo.txt"
mkdir "$scratch/folder"

for path in "$scratch/fifo.txt" "$scratch/absent.txt" "$scratch/folder"; do
  : >"$scratch/times"
  for ((i = 0; i < rounds; ++i)); do
    start=$(date +%s%N)
    timeout 10 "$build/cli/quilmar-tng-batch" -q "$path" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $((end - start)) >>"$scratch/times"
  done
  sort -n "$scratch/times" | awk -v name="$(basename "$path")" '
    { t[NR] = $1 / 1e9 }
    END { printf "%-12s median %.4f s, slowest %.4f s\n", name, t[int((NR + 1) / 2)], t[NR] }'
done
