#!/usr/bin/env bash
# Configures and builds into build/ (build-sanitize/ with --sanitize, build-tsan/ with
# --tsan; any further arguments name the targets to build, by default all). Prints the
# folder's name on standard output, everything else on standard error.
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
# QUILMAR_WERROR=ON in the environment (as CI sets it) makes every warning an error.
flags+=(-DQUILMAR_WERROR="${QUILMAR_WERROR:-OFF}")
targets=()
if (($# > 0)); then targets=(--target "$@"); fi
# Rebuilds after a change, and the other build folders, reuse what is compiled already.
if command -v ccache >/dev/null; then flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Everything cmake says goes to standard error, so that a caller reading the folder's
# name from standard output still shows the progress and the errors.
echo "Configuring $dir ..." >&2
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >&2
echo "Building $dir (a first build takes several minutes) ..." >&2
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}" >&2
echo "$dir"
