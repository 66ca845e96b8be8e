#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a given time.
# Fails on any crash, hang, leak or sanitizer report.
#   scripts/fuzz.sh                      every target, 60 s each (CI runs it shorter)
#   scripts/fuzz.sh 20m                  every target for 20 minutes (90, 90s, 20m, 2h)
#   scripts/fuzz.sh 20m --jobs 3         three fuzzing processes per target
#   scripts/fuzz.sh 5m grid_reader       one target
#   scripts/fuzz.sh --coverage           line coverage of the corpora gathered so far
#   scripts/fuzz.sh --merge              minimise what runs found into the kept corpora
# Targets: profile_reader settings_reader grid_reader whole_path station_reader
# option_parser. Each run starts from tests/fuzz/seeds/<target>,
# tests/fuzz/regressions/<target> and the kept corpus tests/fuzz/corpus/<target>; what it
# discovers goes into build-fuzz/corpus/<target>.
# --merge keeps, in tests/fuzz/corpus/<target>, the fewest inputs that reach everything
# the kept corpus and build-fuzz/corpus reach, to be committed so that the next runs (CI's
# too) start from there. A failing input is kept in build-fuzz/artifacts/<target>/: once
# its fault is mended, copy it into tests/fuzz/regressions/<target>/ so that every test
# run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=(profile_reader settings_reader grid_reader whole_path station_reader option_parser)
seconds=${QUILMAR_FUZZ_SECONDS:-60}
jobs=1
coverage=0
merge=0
per_input_timeout=10  # seconds; an input slower than this is a hang
targets=()

# "90", "90s", "20m", "2h" -> seconds
duration_seconds() {
  local d=$1
  case $d in
    *[0-9]s) echo "${d%s}" ;;
    *[0-9]m) echo $((${d%m} * 60)) ;;
    *[0-9]h) echo $((${d%h} * 3600)) ;;
    *[0-9]) echo "$d" ;;
    *) echo "fuzz.sh: not a duration: $d (use 90, 90s, 20m or 2h)" >&2; exit 2 ;;
  esac
}

while (($#)); do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --coverage) coverage=1; shift ;;
    --merge) merge=1; shift ;;
    -h | --help) sed -n '2,19p' "$0"; exit 0 ;;
    [0-9]*) seconds=$(duration_seconds "$1"); shift ;;
    *)
      [[ " ${all_targets[*]} " == *" $1 "* ]] || { echo "fuzz.sh: no target $1" >&2; exit 2; }
      targets+=("$1"); shift ;;
  esac
done
((${#targets[@]})) || targets=("${all_targets[@]}")

# The longest input per target. A profile line is read whole however long, so the
# profile targets' time grows with the input; a kilobyte holds dozens of lines, long
# and short, and keeps the reader at more than 10,000 inputs per second.
max_len_of() {
  case $1 in
    profile_reader) echo 1024 ;;
    station_reader) echo 2048 ;;
    whole_path) echo 2048 ;;
    option_parser) echo 512 ;;
    *) echo 0 ;;  # libFuzzer's own choice from the seeds
  esac
}

scripts/setup.sh  # clang and its fuzzing runtime
dir=build-fuzz

if ((coverage)); then
  # The corpora replayed once through targets built for source-based coverage.
  cov_dir=build-fuzz-coverage
  cmake -S tests/fuzz -B "$cov_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DQUILMAR_FUZZ_LINE_COVERAGE=ON >/dev/null
  cmake --build "$cov_dir" --parallel "$(nproc)" >/dev/null
  printf '%-16s %8s %9s  %s\n' target inputs "lines" "files"
  for t in "${targets[@]}"; do
    inputs=("tests/fuzz/seeds/$t")
    [[ -d $dir/corpus/$t ]] && inputs+=("$dir/corpus/$t")
    [[ -d tests/fuzz/regressions/$t ]] && inputs+=("tests/fuzz/regressions/$t")
    [[ -d tests/fuzz/corpus/$t ]] && inputs+=("tests/fuzz/corpus/$t")
    rm -f "$cov_dir/$t".prof*
    LLVM_PROFILE_FILE="$cov_dir/$t.profraw" "$cov_dir/cover_$t" "${inputs[@]}" >/dev/null 2>&1
    llvm-profdata merge -sparse "$cov_dir/$t.profraw" -o "$cov_dir/$t.profdata"
    case $t in
      profile_reader) files=(core/profile_reader.cpp core/text_line_reader.cpp core/number_text.cpp) ;;
      settings_reader) files=(core/settings_file.cpp) ;;
      grid_reader) files=(gridfile/surfer_grid.cpp core/replacing_file.cpp core/link_walk.cpp) ;;
      whole_path) files=(engine/tng_sweep.cpp engine/tng_field.cpp engine/tng_field_common.cpp gridfile/grid_saving.cpp) ;;
      option_parser) files=(cli/batch_options.cpp) ;;
    esac
    count=$(find "${inputs[@]}" -type f | wc -l)
    lines=$(llvm-cov report "$cov_dir/cover_$t" -instr-profile="$cov_dir/$t.profdata" \
      "${files[@]/#/$PWD/}" | awk '/^TOTAL/ {print $(NF-3)}')
    printf '%-16s %8s %9s  %s\n' "$t" "$count" "$lines" "${files[*]}"
  done
  exit 0
fi

cmake -S tests/fuzz -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$dir" --parallel "$(nproc)" >/dev/null

if ((merge)); then
  # libFuzzer's merge into an empty folder keeps the fewest inputs that reach what all
  # the given ones reach; the kept corpus is then replaced by it.
  for t in "${targets[@]}"; do
    kept=tests/fuzz/corpus/$t
    merged=$dir/merged/$t
    rm -rf "$merged"
    mkdir -p "$merged" "$kept" "$dir/corpus/$t"
    before=$(find "$kept" -type f | wc -l)
    "$dir/fuzz_$t" -merge=1 -timeout="$per_input_timeout" -max_len="$(max_len_of "$t")" \
      -rss_limit_mb=2048 "$merged" "$kept" "$dir/corpus/$t" >"$dir/merge-$t.log" 2>&1
    rm -rf "$kept"
    mv "$merged" "$kept"
    echo "$t: $before kept inputs before, $(find "$kept" -type f | wc -l) now in $kept"
  done
  exit 0
fi

# Leaks count as failures; a report ends the run at once and leaves its input behind.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=0
total_runs=0
printf '%-16s %12s %8s %8s %8s %10s %6s  %s\n' target inputs "inputs/s" seconds corpus \
  "bytes" cov result
for t in "${targets[@]}"; do
  corpus=$dir/corpus/$t
  artifacts=$dir/artifacts/$t/
  log=$dir/fuzz-$t.log
  mkdir -p "$corpus" "$artifacts"
  inputs=("$corpus" "tests/fuzz/seeds/$t")
  [[ -d tests/fuzz/regressions/$t ]] && inputs+=("tests/fuzz/regressions/$t")
  [[ -d tests/fuzz/corpus/$t ]] && inputs+=("tests/fuzz/corpus/$t")
  parallel=()
  ((jobs > 1)) && parallel=(-fork="$jobs")

  start=$SECONDS
  status=0
  "$dir/fuzz_$t" -max_total_time="$seconds" -timeout="$per_input_timeout" \
    -max_len="$(max_len_of "$t")" "${parallel[@]}" \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" \
    "${inputs[@]}" >"$log" 2>&1 || status=$?
  took=$((SECONDS - start))

  # One process prints its final statistics; several (fork mode) report a running total.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [[ -n $runs ]] || runs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -n 1)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1 | cut -d' ' -f2)
  rate=$((${runs:-0} / (took > 0 ? took : 1)))
  corpus_files=$(find "$corpus" -type f | wc -l)
  corpus_bytes=$(du -sb "$corpus" | cut -f1)
  result=ok
  if ((status != 0)) || grep -qE '^(==[0-9]+==ERROR|SUMMARY: )|runtime error:|check failed' "$log"; then
    result="FAILED (exit $status), see $log and $artifacts"
    failed=1
  fi
  printf '%-16s %12s %8s %8s %8s %10s %6s  %s\n' "$t" "${runs:-?}" "$rate" "$took" \
    "$corpus_files" "$corpus_bytes" "${cov:-?}" "$result"
  total_runs=$((total_runs + ${runs:-0}))
done
echo "fuzzing: $total_runs inputs in total over ${#targets[@]} targets"
if ((failed)); then
  echo "fuzzing found a fault" >&2
  exit 1
fi
