#!/usr/bin/env bash
# Makes the Debian packages from a configured build under a umask that would leave directories
# group-writable, checks their modes and lintian's verdict, installs them, runs an installed
# program, finds the library's headers and CMake package, and removes them again, leaving none of
# their files behind. Needs root (dpkg).
set -euo pipefail
build="${1:-build/default}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(umask 002 && cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
packages=("$work"/*.deb)
# The Python module's package beside the two where the build made the module.
package_count=2
[ ! -d "$build/python/signal_file" ] || package_count=3
[ "${#packages[@]}" -eq "$package_count" ] ||
  { echo "package: ${#packages[@]} packages were made, not $package_count"; exit 1; }
names=()
for package in "${packages[@]}"; do
  name="$(dpkg-deb --field "$package" Package)"
  names+=("$name")
  # Directories 0755, files 0644 or 0755, whatever the umask.
  odd_modes="$(dpkg-deb --contents "$package" | awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/')"
  [ -z "$odd_modes" ] || { echo "package: $name holds entries of other modes:"; echo "$odd_modes"; exit 1; }
  # Every dependency names the least version that serves.
  depends="$(dpkg-deb --field "$package" Depends)"
  unversioned="$(tr ',' '\n' <<<"$depends" | grep -v -E '\((>=|<<)' | grep -v '^ *$' | grep -v -- '-dev$' || true)"
  [ -z "$unversioned" ] || { echo "package: $name depends on $unversioned without a version"; exit 1; }
  dpkg-deb --contents "$package" | awk '{print $6}' | sed 's|^\.||' | grep -v '/$' >>"$work/files"
done
lintian --fail-on error,warning "${packages[@]}" 2>/dev/null || { echo "package: lintian found faults"; exit 1; }

dpkg -i "${packages[@]}" >/dev/null
/usr/bin/triangle_signal --version | grep -q '^triangle_signal ' || { echo "package: triangle_signal does not run"; exit 1; }
version="$(dpkg-deb --field "${packages[0]}" Version)"
for program in triangle_signal telegraph_signal table_motion_signal signal_view; do
  [ "$(/usr/bin/$program --version)" = "$program $version" ] ||
    { echo "package: $program --version does not give the package's version $version"; exit 1; }
done
man -w triangle_signal >/dev/null 2>&1 || [ -f /usr/share/man/man1/triangle_signal.1.gz ] ||
  { echo "package: no manual page"; exit 1; }
for expected in /usr/include/signal_file/signal_io.hpp /usr/lib/libsignal_file.a \
                /usr/lib/cmake/signal_file/signal_file-config.cmake; do
  [ -f "$expected" ] || { echo "package: $expected is not installed"; exit 1; }
done
if [ "$package_count" -eq 3 ]; then
  (cd / && /usr/bin/python3 -c 'import signal_file; assert signal_file.__file__.startswith("/usr/lib/python3/"); assert signal_file.fortran_write("(f5.1)", [1.5]) == "  1.5\n"') ||
    { echo "package: the Python module does not import, or not from /usr/lib/python3"; exit 1; }
fi
dpkg -r "${names[@]}" >/dev/null
while read -r file; do
  [ ! -e "$file" ] || { echo "package: $file is left after the packages were removed"; exit 1; }
done <"$work/files"
echo "package: $(cd "$work" && echo *.deb) install, run and remove cleanly; lintian finds no fault"
