#!/usr/bin/env bash
# Configures and builds into build/ (build-sanitize/ with --sanitize, build-tsan/ with
# --tsan; any further arguments name the targets to build, by default all).
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
flags=(-DCMAKE_BUILD_TYPE=Release)
case ${1:-} in
  --sanitize)
    dir=build-sanitize
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILMAR_SANITIZE=ON -DQUILMAR_BUILD_BENCH=OFF)
    shift ;;
  --tsan)
    dir=build-tsan
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILMAR_SANITIZE_THREAD=ON -DQUILMAR_BUILD_BENCH=OFF)
    shift ;;
esac
targets=()
if (($# > 0)); then targets=(--target "$@"); fi
# Rebuilds after a change, and the other build folders, reuse what is compiled already.
if command -v ccache >/dev/null; then flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
echo "$dir"
