#!/usr/bin/env bash
# The Debian package of this build: lintian finds no error or warning, and dpkg installs it
# into an empty root, every file of the package in its place and the program there running.
# Usage: debian_package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

package=$("$source_dir/scripts/package-deb.sh" --as-built "$build_dir" "$work/out" | tail -n 1)
echo "package: $package"

# -I shows the hints too; only errors and warnings fail.
lintian --pedantic -I "$package" 2>&1 | grep -v "running with root privileges" | tee "$work/lintian" || true
if grep -E '^(E|W): ' "$work/lintian"; then
  echo "lintian reports errors or warnings (above)" >&2
  exit 1
fi

# An empty root with dpkg's own records: the libraries the package needs are not there, so
# its dependencies are recorded, not checked.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --force-depends --force-script-chrootless --log=/dev/null -i "$package" > "$work/dpkg" 2>&1 \
  || { cat "$work/dpkg"; exit 1; }
dpkg --root="$root" -s vexbase | grep -qx 'Status: install ok installed'

for file in usr/bin/vexbase usr/lib/vexbase/vexbase-window.so usr/share/vexbase/data/zip_gui32.dsfx \
            usr/share/vexbase/rlat.tab usr/share/vexbase/readme.txt usr/share/applications/vexbase.desktop \
            usr/share/icons/hicolor/scalable/apps/vexbase.svg usr/share/icons/hicolor/48x48/apps/vexbase.png \
            usr/share/man/man1/vexbase.1.gz usr/share/doc/vexbase/copyright usr/share/doc/vexbase/changelog.gz \
            lib/systemd/system/vexbase-agent.service usr/lib/systemd/user/vexbase-update.timer; do
  [ -f "$root/$file" ] || { echo "missing after install: /$file" >&2; exit 1; }
done
grep -q '^ExecStart=/usr/bin/vexbase --headless$' "$root/lib/systemd/system/vexbase-agent.service"
# Every file dpkg says it installed is there, and the list has no file of the build folder.
dpkg --root="$root" -L vexbase | while read -r path; do
  [ -e "$root$path" ] || [ -L "$root$path" ] || { echo "listed but missing: $path" >&2; exit 1; }
done
if dpkg --root="$root" -L vexbase | grep -F "$build_dir"; then exit 1; fi
# The libraries it needs are this machine's, so the program runs from the empty root.
"$root/usr/bin/vexbase" --help | grep -q "vexbase.ini"
echo "installed into $root and ran"
