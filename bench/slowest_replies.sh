#!/usr/bin/env bash
# The slowest replies: runs each program of the default preset's build at its largest sample
# count with the heaviest replies it takes or refuses, formats above all, and prints the wall
# time, exit status and signal-file size of each run. Fails when a run takes longer than the
# limit (2 s unless given); a run still going at the timeout (10 s unless given) is stopped.
#
#   bench/slowest_replies.sh [limit_seconds [timeout_seconds]]
set -uo pipefail
limit="${1:-2}"
timeout_seconds="${2:-10}"
build="$(cd "$(dirname "$0")/.." && pwd)/build/default"
for program in triangle_signal telegraph_signal table_motion_signal; do
  [[ -x "$build/bin/$program" ]] || { echo "slowest_replies.sh: $program is not built." >&2; exit 1; }
done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# The replies of one signal at the largest sample count, with the given format and, for the
# triangle and the table motion, the given sampling interval and period or half-period.
triangle() { printf 'sig.dat\n66000\n%s\n%s\n1\n%s\nn\n' "${2:-1}" "${3:-8}" "$1"; }
telegraph() { printf '120000\n0.01\n25\n1.5\nsig.dat\nn\n%s\n' "$1"; }
table_motion() { printf 'sig.dat\n66000\n%s\n%s\n1\n%s\nn\n' "${2:-0.1}" "${3:-0.5}" "$1"; }

# The formats that used to run for minutes first, then the heaviest that pass: (f2235.3) and (f4066.3) just keep
# a file of 120000 and of 66000 samples within 256 MiB, the last three take about 10000000 edits
# for 120000 samples, the last with a check that edits every value.
formats=(
  '(1f9999.3)' '(t99992,f9.3)' '(f1.0,99999/)' '((f1.0,99999/))' '((f1.0,99999(/)))'
  '((f1.0,9(99999/)))' '((f1.0,99999(tl1)))' "((f1.0,99999('')))" '(99999(f1.0,99999/))'
  '((f1.0,99999()))' '(f1.0,830/)' '((f1.0,415(tl1)))'
  '(8f9.3)' '(f2235.3)' '(f4066.3)' '(f1.0,82/)' '((f1.0,40(tl1)))' '((f0.3,40(tl1)))'
)

slowest=0
failed=0
# Runs one program on the replies; label says what is tried.
run() {
  local program="$1" label="$2" replies="$3"
  rm -f sig.dat
  local start end status
  start="$(date +%s%N)"
  timeout "$timeout_seconds" "$build/bin/$program" <<<"$replies" >/dev/null 2>stderr
  status=$?
  end="$(date +%s%N)"
  local ms=$(((end - start) / 1000000))
  local size=-
  [[ -e sig.dat ]] && size="$(stat -c %s sig.dat)"
  local shown="$ms ms"
  ((status == 124)) && shown="over ${timeout_seconds} s (stopped)"
  printf '%-20s %-26s status %-3s %10s bytes  %s\n' "$program" "$label" "$status" "$size" "$shown"
  ((ms > slowest)) && slowest=$ms
  if ((status == 124 || ms > limit * 1000)); then failed=1; fi
}

for format in "${formats[@]}"; do
  run triangle_signal "$format" "$(triangle "$format")"
  run telegraph_signal "$format" "$(telegraph "$format")"
  run table_motion_signal "$format" "$(table_motion "$format")"
done
run triangle_signal 'period 264001' "$(triangle '' 1 264001)"
run triangle_signal 'period 300000' "$(triangle '' 1 300000)"
run triangle_signal 'period -3' "$(triangle '' 1 -3)"
run table_motion_signal 'sampling interval 0' "$(table_motion '' 0)"
run table_motion_signal 'sampling interval 1e-9' "$(table_motion '' 1e-9)"

echo "slowest run: $slowest ms (limit ${limit} s)"
if ((failed)); then
  echo "slowest_replies.sh: a run took longer than ${limit} s." >&2
  exit 1
fi
