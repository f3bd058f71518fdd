#!/usr/bin/env bash
# Makes the Debian package from a configured build, installs it, runs an installed program and
# removes the package again, leaving none of its files behind. Needs root (dpkg).
set -euo pipefail
build="${1:-build/default}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
package="$(find "$work" -maxdepth 1 -name '*.deb' | head -n 1)"
name="$(dpkg-deb --field "$package" Package)"
dpkg-deb --contents "$package" | awk '{print $6}' | sed 's|^\.||' | grep -v '/$' >"$work/files"
dpkg -i "$package" >/dev/null
/usr/bin/triangle_signal --version | grep -q '^triangle_signal ' || { echo "package: triangle_signal does not run"; exit 1; }
man -w triangle_signal >/dev/null 2>&1 || [ -f /usr/share/man/man1/triangle_signal.1 ] ||
  { echo "package: no manual page"; exit 1; }
dpkg -r "$name" >/dev/null
while read -r file; do
  [ ! -e "$file" ] || { echo "package: $file is left after the package was removed"; exit 1; }
done <"$work/files"
echo "package: $(basename "$package") installs, runs and removes cleanly"
