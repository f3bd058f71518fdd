#!/usr/bin/env bash
# Installs the build into a scratch prefix, checks what lands where, then builds the README's
# example against the installed package, which writes a signal file, reads it back and formats a
# record of it.
set -euo pipefail
build="$1"
consumer="$2"
compiler="${3:-c++}"
compile_flags="${4:-}"
link_flags="${5:-}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
for expected in bin/triangle_signal bin/telegraph_signal bin/table_motion_signal bin/signal_view \
                include/signal_file/write_signal_file.hpp lib/libsignal_file.a \
                lib/cmake/signal_file/signal_file-config.cmake \
                share/man/man1/triangle_signal.1.gz share/man/man1/telegraph_signal.1.gz \
                share/man/man1/table_motion_signal.1.gz share/man/man1/signal_view.1.gz \
                share/doc/signal-programs/copyright share/doc/libsignal-file-dev/copyright; do
  [ -e "$prefix/$expected" ] || { echo "install: $expected is missing under the prefix"; exit 1; }
done
"$prefix/bin/triangle_signal" --version | grep -q '^triangle_signal [0-9]' ||
  { echo "install: the installed triangle_signal does not give its version"; exit 1; }

# The README's example, the C++ block of its section "Use the library", as it stands there.
readme="$(dirname "$0")/../../README.md"
awk '/^## Use the library/ { section = 1 } section && /^```cpp$/ { code = 1; next }
     code && /^```$/ { exit } code { print }' "$readme" >"$scratch/library_example.cpp"
[ -s "$scratch/library_example.cpp" ] || { echo "install: the README holds no example to build"; exit 1; }

cmake -S "$consumer" -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$compiler" \
      -DCMAKE_CXX_FLAGS="$compile_flags" -DCMAKE_EXE_LINKER_FLAGS="$link_flags" \
      -DEXAMPLE_SOURCE="$scratch/library_example.cpp" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
mkdir "$scratch/run"
printed="$(cd "$scratch/run" && "$scratch/consumer/library_example")"
expected_file="Steps                              
% eight steps of 0.5                              
         8(4f6.2)                  0.250
  0.50  1.00  1.50  2.00
  2.50  3.00  3.50  4.00"
if [ "$(cat "$scratch/run/steps.dat")" != "$expected_file" ]; then
  echo "install: the README's example wrote an unexpected file:"
  cat -A "$scratch/run/steps.dat"
  exit 1
fi
if [ "$printed" != "read back 8 samples, the last 4.00" ]; then
  echo "install: the README's example printed something else: $printed"
  exit 1
fi
echo "install: the package installs, and the README's example built against it writes, reads and formats"
