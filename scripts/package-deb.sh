#!/usr/bin/env bash
# Builds the Debian package vexbase_<version>_<arch>.deb from a build folder: the program as
# "cmake --install" puts it below /usr, stripped, with the documentation Debian asks for and
# the dependencies dpkg-shlibdeps finds.
# Usage: scripts/package-deb.sh [--as-built] [BUILD_DIR [OUT_DIR]]
#   BUILD_DIR   default build-deb, configured here (Release, Debian's hardening flags) when
#               it is not yet, and brought up to date.
#   OUT_DIR     where the package is written; default dist.
#   --as-built  package the build folder as it is, without building (the tests use it).
# The maintainer is DEBFULLNAME <DEBEMAIL> when both are set.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

as_built=false
if [ "${1:-}" = --as-built ]; then
  as_built=true
  shift
fi
build_dir=${1:-build-deb}
out_dir=${2:-dist}
maintainer="${DEBFULLNAME:-Vexbase developers} <${DEBEMAIL:-developers@vexbase.ru}>"

if ! $as_built; then
  ensure_packages "${VEXBASE_BUILD_PACKAGES[@]}" dpkg-dev
  if [ ! -f "$build_dir/build.ninja" ]; then
    # Debian's hardening flags, all of them: stack protector, fortified functions, read-only
    # relocations bound at start.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
      LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
      cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXBASE_BUILD_TESTS=OFF \
      -DVEXBASE_BUILD_BENCH=OFF -DVEXBASE_WERROR=ON >/dev/null
  fi
  cmake --build "$build_dir"
fi

version=$(sed -n 's/^project(vexbase VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
DESTDIR=$stage cmake --install "$build_dir" --prefix /usr --strip >/dev/null

# Debian keeps system units below /lib until the merged /usr is complete; user units are
# below /usr/lib already.
mkdir -p "$stage/lib/systemd"
mv "$stage/usr/lib/systemd/system" "$stage/lib/systemd/"

# What every package's documentation folder holds.
doc=$stage/usr/share/doc/vexbase
mkdir -p "$doc"
cp README.md "$doc/"
changed=$(git log -1 --format=%cD 2>/dev/null || date -R)
cat > "$work/changelog" <<CHANGELOG
vexbase ($version) unstable; urgency=medium

  * Built from the Vexbase source tree.

 -- $maintainer  $changed
CHANGELOG
gzip -9n < "$work/changelog" > "$doc/changelog.gz"
cat > "$doc/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vexbase
Source: http://www.vexbase.ru/

Files: *
Copyright: 2026 The Vexbase developers
License: proprietary
 All rights reserved. The program is distributed by its developers; no licence to
 copy or change it is granted by this package.
COPYRIGHT
for page in "$stage"/usr/share/man/man*/*.[0-9]; do gzip -9n "$page"; done
# The self-extractor modules are standalone programs put in front of archives that run on
# other computers: they carry their own copy of zlib by design.
mkdir -p "$stage/usr/share/lintian/overrides"
cat > "$stage/usr/share/lintian/overrides/vexbase" <<OVERRIDES
vexbase: embedded-library zlib [usr/lib/vexbase/data/zip_dos_junior.dsfx]
vexbase: embedded-library zlib [usr/lib/vexbase/data/zip_gui32.dsfx]
vexbase: statically-linked-binary [usr/lib/vexbase/data/zip_dos_junior.dsfx]
vexbase: statically-linked-binary [usr/lib/vexbase/data/zip_gui32.dsfx]
OVERRIDES

# Owners are root's (dpkg-deb --root-owner-group); the modes are set here, whatever the umask.
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/bin/vexbase" "$stage"/usr/lib/vexbase/data/*.dsfx

# The libraries the program and its window's library load, as package dependencies.
mkdir -p "$work/debian"
printf 'Source: vexbase\n\nPackage: vexbase\nArchitecture: any\n' > "$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O -e"$stage/usr/bin/vexbase" -e"$stage/usr/lib/vexbase/vexbase-window.so" \
  2>/dev/null | sed -n 's/^shlibs:Depends=//p')

mkdir -p "$stage/DEBIAN"
installed_size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
cat > "$stage/DEBIAN/control" <<CONTROL
Package: vexbase
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends, sensible-utils
Recommends: libespeak-ng1, qt6-qpa-plugins, qt6-translations-l10n, xdg-utils
Section: utils
Priority: optional
Homepage: http://www.vexbase.ru/
Description: keeps the Dr.Web anti-virus bases of a computer and an office up to date
 Vexbase fetches the vendor's update list (or a web page of links) over HTTP,
 decides by CRC-32 and by the user's rules what changed, downloads and installs
 it, keeps a rollback copy, and hands the fresh bases on: a local mirror served
 by its own HTTP server, copies to further folders, a zip archive, an FTP
 upload. It also sets the clock by SNTP/NTP and runs on a schedule, from the
 tray, or as an agent without a window.
CONTROL
(cd "$stage" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z | xargs -0 md5sum) \
  > "$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

mkdir -p "$out_dir"
package=$out_dir/vexbase_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$package" >/dev/null
echo "$package"
