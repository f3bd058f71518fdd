#!/usr/bin/env bash
# Instructions per sample of read_signal_file from a file, for each format of
# read_signal_file_bench: a run of the benchmark that reads the file once, under valgrind's
# callgrind, less a run that benchmarks nothing (the files made and checked), over the 120000
# samples. Unlike times, the counts barely move with the machine's load.
#
#   bench/read_instruction_counts.sh
set -euo pipefail
bench="$(cd "$(dirname "$0")/.." && pwd)/build/default/bench/read_signal_file_bench"
[[ -x "$bench" ]] || { echo "read_instruction_counts.sh: $bench is not built." >&2; exit 1; }
command -v valgrind >/dev/null || { echo "read_instruction_counts.sh: valgrind is not at hand." >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The instructions of a run of the benchmark with the filter, and the iterations it made of it.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" --benchmark_filter="$1" \
    --benchmark_min_time=0.001 >"$scratch/out" 2>&1
  sed -n 's/.*I *refs: *//p' "$scratch/out" | tr -d ,
}
iterations() { sed 's/\x1b\[[0-9;]*m//g' "$scratch/out" | awk '$1 ~ /^file\// { print $6 }'; }

base=$(instructions '^none$')
printf '%-10s %s\n' format instructions/sample
for format in '(8f9.3)' '(5e15.6)' '(6g13.5)'; do
  total=$(instructions "^file/\\${format%)}\\)$")
  runs=$(iterations)
  printf '%-10s %d\n' "$format" $(((total - base) / (runs * 120000)))
done
