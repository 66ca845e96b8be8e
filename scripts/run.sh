#!/usr/bin/env bash
# Sets everything up, builds, and opens the window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
dir=$(scripts/build.sh | tail -n 1)
exec "$dir/app/quilmar-tng" "$@"
