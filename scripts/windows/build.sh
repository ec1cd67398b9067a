#!/usr/bin/env bash
# Cross-compiles the Windows program (vexbase.exe, window and headless), the self-extractor
# module and the engine tests with mingw-w64, and packs dist/vexbase-win64.zip: the program,
# the Qt libraries and plug-ins it loads, the compiler's run-time, data/ and a Russian
# readme.txt. Usage: scripts/windows/build.sh [BUILD_FOLDER]  (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
prefix=$(scripts/windows/deps.sh | tail -1)
build=$(realpath -m "${1:-build-windows}")
source scripts/setup.sh
ensure_packages "${VEXBASE_MINGW_PACKAGES[@]}"

PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_SYSROOT_DIR= \
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/scripts/windows/mingw-w64.cmake" -DVEXBASE_MINGW_PREFIX="$prefix" \
  -DCMAKE_PREFIX_PATH="$prefix" -DZLIB_USE_STATIC_LIBS=ON -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DVEXBASE_BUILD_TESTS="${VEXBASE_WINDOWS_TESTS:-ON}" -DVEXBASE_BUILD_BENCH=OFF -DVEXBASE_WERROR=ON >/dev/null
cmake --build "$build"

# The package: what a Windows user unpacks and starts.
package=$build/package/vexbase
rm -rf "$build/package"
mkdir -p "$package/platforms" "$package/styles" "$package/tls" "$package/translations" "$package/data"
cp "$build/vexbase.exe" "$package/"
cp "$build"/data/{zip_gui32,zip_dos_junior}.dsfx "$package/data/"
for data_file in data/*.*; do cp "$data_file" "$package/"; done
cp scripts/windows/readme.txt "$package/readme.txt"
cp "$prefix"/bin/Qt6{Core,Gui,Widgets,Network}.dll "$package/"
cp "$prefix/plugins/platforms/qwindows.dll" "$package/platforms/"
cp "$prefix"/plugins/styles/*.dll "$package/styles/" 2>/dev/null || true
cp "$prefix"/plugins/tls/*.dll "$package/tls/" 2>/dev/null || true
cp /usr/share/qt6/translations/qtbase_ru.qm "$package/translations/"
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
cp "$runtime"/{libstdc++-6,libgcc_s_seh-1}.dll /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$package/"
# Debug symbols stay in the build folder: the package carries the bare code.
find "$package" \( -name '*.exe' -o -name '*.dll' -o -name '*.dsfx' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
mkdir -p dist
rm -f dist/vexbase-win64.zip
(cd "$build/package" && zip -qr9 "$root/dist/vexbase-win64.zip" vexbase)
echo "dist/vexbase-win64.zip: $(stat -c %s dist/vexbase-win64.zip) bytes"
