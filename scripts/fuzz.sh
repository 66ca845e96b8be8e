#!/usr/bin/env bash
# Builds the libFuzzer targets of the three file readers with clang into build-fuzz/ and
# runs each for a bounded time. Fails on any crash, hang, leak or sanitizer report.
#   scripts/fuzz.sh                 every target, 60 s each
#   scripts/fuzz.sh --seconds 300   longer runs
#   scripts/fuzz.sh grid_reader     one target
# Each run starts from tests/fuzz/seeds/<target> and tests/fuzz/regressions/<target>; what
# it discovers goes into build-fuzz/corpus/<target>, never into the source tree. A
# failing input is kept in build-fuzz/artifacts/<target>/: once its fault is mended, copy
# it into tests/fuzz/regressions/<target>/ so that every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${QUILMAR_FUZZ_SECONDS:-60}
per_input_timeout=10  # seconds; an input slower than this is a hang
targets=()
while (($#)); do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    -h | --help) sed -n '2,10p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
((${#targets[@]})) || targets=(profile_reader settings_reader grid_reader)

scripts/setup.sh  # clang and its fuzzing runtime
dir=build-fuzz
cmake -S tests/fuzz -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$dir" --parallel "$(nproc)" >/dev/null

# Leaks count as failures; a report ends the run at once and leaves its input behind.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=0
total_runs=0
printf '%-16s %12s %10s %8s  %s\n' target executions "exec/s" seconds result
for t in "${targets[@]}"; do
  corpus=$dir/corpus/$t
  artifacts=$dir/artifacts/$t/
  log=$dir/fuzz-$t.log
  mkdir -p "$corpus" "$artifacts"
  inputs=("$corpus" "tests/fuzz/seeds/$t")
  [[ -d tests/fuzz/regressions/$t ]] && inputs+=("tests/fuzz/regressions/$t")

  start=$SECONDS
  status=0
  "$dir/fuzz_$t" -max_total_time="$seconds" -timeout="$per_input_timeout" \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" \
    "${inputs[@]}" >"$log" 2>&1 || status=$?
  took=$((SECONDS - start))

  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  result=ok
  if ((status != 0)) || grep -qE '^(==[0-9]+==ERROR|SUMMARY: )|runtime error:' "$log"; then
    result="FAILED (exit $status), see $log and $artifacts"
    failed=1
  fi
  printf '%-16s %12s %10s %8s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$took" "$result"
  total_runs=$((total_runs + ${runs:-0}))
done
echo "fuzzing: $total_runs inputs in total over ${#targets[@]} targets"
if ((failed)); then
  echo "fuzzing found a fault" >&2
  exit 1
fi
