#!/usr/bin/env bash
# Instructions of whole runs of the default preset's build: triangle_signal with 66000 samples
# under "(8f9.3)", and telegraph_signal with 120000 samples, the sine taper and the default
# format, then telegraph_signal under each of the benchmark's other formats. Counts the user-space instructions with `perf stat` where the processor's
# counters can be read, else under valgrind's callgrind; unlike times, the counts barely move
# from run to run. Prints each total against its target (6 and 22 million) and fails when one is
# over, unless --report is given.
#
#   bench/instruction_counts.sh [--report]
set -euo pipefail
report_only=0
case "${1:-}" in
  --report) report_only=1 ;;
  "") ;;
  *) echo "usage: bench/instruction_counts.sh [--report]" >&2; exit 2 ;;
esac
build="$(cd "$(dirname "$0")/.." && pwd)/build/default"
for program in triangle_signal telegraph_signal; do
  [[ -x "$build/bin/$program" ]] || { echo "instruction_counts.sh: $program is not built." >&2; exit 1; }
done

# perf prints "<not supported>" in place of the count where the counters cannot be read (in
# many virtual machines).
counter=callgrind
if command -v perf >/dev/null && [[ "$(perf stat -x, -e instructions:u true 2>&1 >/dev/null | cut -d, -f1)" =~ ^[0-9]+$ ]]; then
  counter=perf
elif ! command -v valgrind >/dev/null; then
  echo "instruction_counts.sh: neither perf's counters nor valgrind are at hand." >&2
  exit 1
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# Prints the instructions of one run of the program on the replies in the file answers; fails
# when the run ends with a status other than 0 or writes no signal file.
count() {
  local program="$1"
  rm -f sig.dat
  if [[ $counter == perf ]]; then
    perf stat -x, -e instructions:u -o counts -- "$build/bin/$program" <answers >/dev/null || return 1
    grep instructions:u counts | cut -d, -f1
  else
    valgrind --tool=callgrind --callgrind-out-file=callgrind.out --log-file=valgrind.log \
      "$build/bin/$program" <answers >/dev/null || return 1
    sed -n 's/^totals: //p' callgrind.out
  fi
  [[ -s sig.dat ]] || { echo "instruction_counts.sh: $program wrote no signal file." >&2; return 1; }
}

over=0
# Counts one run on the replies that follow the program, one a line, and prints its total
# against the target (- for none); keeps it in last_count.
measure() {
  local label="$1" target="$2" program="$3"
  printf '%s\n' "${@:4}" >answers
  local instructions
  instructions="$(count "$program")"
  last_count=$instructions
  if [[ $target == - ]]; then
    printf '%-48s %12d instructions\n' "$label" "$instructions"
    return
  fi
  local verdict=met
  if ((instructions > target)); then
    verdict=OVER
    over=1
  fi
  printf '%-48s %12d instructions, target %10d: %s\n' "$label" "$instructions" "$target" "$verdict"
}

echo "counted with $counter"
# File name, samples, sampling interval, period, amplitude, format, no other signal.
measure 'triangle_signal, 66000 samples under (8f9.3)' 6000000 triangle_signal sig.dat 66000 1 8 1 '(8f9.3)' n
# Samples, sampling interval, clock interval, amplitude, file name, taper, format.
measure 'telegraph_signal, 120000 samples with taper' 22000000 telegraph_signal 120000 0.01 25 1.5 sig.dat y ''
default_count=$last_count
measure 'telegraph_signal, the same under (8f0.3)' $((default_count * 3 / 2)) telegraph_signal 120000 0.01 25 1.5 \
  sig.dat y '(8f0.3)'
for format in '(5e15.6)' '(6g13.5)' '(8en12.3)' '(6g10.2)' '(4es16.8)' '(8g15.7)' '(8f12.6)' '(2p8f10.3)'; do
  measure "telegraph_signal, the same under $format" - telegraph_signal 120000 0.01 25 1.5 sig.dat y "$format"
done

if ((over && !report_only)); then
  echo "instruction_counts.sh: a run takes more instructions than its target." >&2
  exit 1
fi
