#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for the given number of
# seconds each (default 20), starting from the seeds in fuzz/corpus/<target>/.
# Inputs found along the way are kept in build/fuzz/runs/<target>/corpus and
# reused by the next run. Fails on the first target that breaks a property
# or crashes, leaving the input in build/fuzz/runs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
targets=(request_path content_type not_found_page launch_options web_root connection)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

for target in "${targets[@]}"; do
  work=build/fuzz/runs/$target
  mkdir -p "$work/corpus"
  # Stdout closed: the launch options target prints the version and usage texts.
  if ! "build/fuzz/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -close_fd_mask=1 -artifact_prefix="$work/" "$work/corpus" "fuzz/corpus/$target" >"$work/log.txt" 2>&1; then
    tail -n 40 "$work/log.txt" >&2
    echo "fuzz $target: FAILED; the input is in $work/" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt")
  echo "fuzz $target: $runs executions in ${seconds} s"
done
