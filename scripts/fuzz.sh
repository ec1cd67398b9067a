#!/usr/bin/env bash
# Builds the parsers' libFuzzer programs (clang, AddressSanitizer and UBSan) and fuzzes them.
#
#   scripts/fuzz.sh [TARGET] [SECONDS]
#
# TARGET is a name of fuzz/<name>_fuzz.cpp ("update_list"), or "all" (the default); each
# target runs SECONDS (default 600). Seeds come from fuzz/corpus/<name>/, which is only read;
# what the fuzzer adds and every fault it finds stay in build-fuzz/work/<name>/. A fault's
# input belongs in fuzz/corpus/<name>/ once fixed, so that ./test.sh replays it for good.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

only=${1:-all}
seconds=${2:-600}
[[ $seconds =~ ^[0-9]+$ ]] || { echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2; exit 2; }

targets=()
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  [ "$only" = all ] || [ "$only" = "$name" ] && targets+=("$name")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no target '$only'; there are: $(basename -s _fuzz.cpp fuzz/*_fuzz.cpp | tr '\n' ' ')" >&2
  exit 2
fi

ensure_packages "${VEXBASE_BUILD_PACKAGES[@]}" "${VEXBASE_FUZZ_PACKAGES[@]}"
build_targets=()
for name in "${targets[@]}"; do build_targets+=("${name}_fuzz"); done
# Runs of this script for different targets may share the build folder: they build in turn.
mkdir -p build-fuzz
exec 9>build-fuzz/.build.lock
flock 9
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXBASE_FUZZ=ON \
  -DVEXBASE_BUILD_TESTS=OFF -DVEXBASE_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "${build_targets[@]}"
flock -u 9

# final_stat LOG NAME: a figure of libFuzzer's closing statistics.
final_stat() { sed -n "s/^stat::$2: *//p" "$1" | tail -n 1; }

report=()
faults=0
for name in "${targets[@]}"; do
  work=build-fuzz/work/$name
  mkdir -p "$work/corpus" "$work/earlier"
  # Faults of an earlier run are kept aside, so that only this run's are counted.
  find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) \
    -exec mv -t "$work/earlier" {} +
  echo "== $name: ${seconds}s"
  log=$work/fuzz.log
  started=$SECONDS
  # New inputs go to the first folder; the seeds in the repository are read only.
  "build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" "fuzz/corpus/$name" >"$log" 2>&1 || true
  ran=$((SECONDS - started))
  found=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  faults=$((faults + found))
  report+=("$(printf '%-18s %8s %12s %10s %8s %8s %7s' "$name" "$ran" \
    "$(final_stat "$log" number_of_executed_units)" "$(final_stat "$log" average_exec_per_sec)" "$(final_stat "$log" new_units_added)" \
    "$(final_stat "$log" peak_rss_mb)" "$found")")
  if [ "$found" -gt 0 ]; then
    echo "   faults kept in $work/ (crash-*, leak-*, timeout-*, oom-*); the last lines of the log:"
    tail -n 30 "$log" | sed 's/^/   /'
  fi
done

printf '\n%-18s %8s %12s %10s %8s %8s %7s\n' target seconds executions "exec/s" "new" "rss MB" faults
printf '%s\n' "${report[@]}"
[ "$faults" -eq 0 ]
