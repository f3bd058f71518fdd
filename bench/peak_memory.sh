#!/usr/bin/env bash
# Peak resident memory of a whole telegraph_signal run: 120000 samples, the sine taper, the
# default format. Runs the default preset's build in a scratch directory under GNU time, prints
# the peak in KiB and fails when it is over the limit (2 MiB unless given).
#
#   bench/peak_memory.sh [limit_kib]
set -euo pipefail
limit_kib="${1:-2048}"
program="$(cd "$(dirname "$0")/.." && pwd)/build/default/bin/telegraph_signal"
[[ -x "$program" ]] || { echo "peak_memory.sh: $program is not built." >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
# Samples, sampling interval, clock interval, amplitude, file name, taper, format.
printf '120000\n0.01\n25\n1.5\ntelegr.dat\ny\n\n' >answers

# GNU time's %M is the peak resident set size in KiB.
/usr/bin/time -o peak -f '%M' "$program" <answers >/dev/null
peak_kib="$(cat peak)"
bytes="$(stat -c %s telegr.dat)"
echo "telegraph_signal, 120000 samples with taper: peak RSS ${peak_kib} KiB, signal file ${bytes} bytes"
if ((peak_kib > limit_kib)); then
  echo "peak_memory.sh: the peak of ${peak_kib} KiB is over the ${limit_kib} KiB limit." >&2
  exit 1
fi
