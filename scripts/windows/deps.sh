#!/usr/bin/env bash
# Builds the libraries the Windows program needs and Debian does not ship for mingw-w64 —
# libcurl (Schannel), libmicrohttpd, libzip and Qt 6 Base — from Debian's own source packages
# of the versions installed on this machine, into a cache outside the repository:
#   ${VEXBASE_MINGW_CACHE:-~/.cache/vexbase-mingw}/<versions>/prefix
# A second run finds the cache and takes seconds. Prints the prefix as its last line; the time
# each library took is kept in <versions>/timings.txt. With --cached it only says whether the
# cache is there (exit 0, the prefix printed) or not (exit 1), building nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup.sh

triplet=x86_64-w64-mingw32
toolchain=$(realpath scripts/windows/mingw-w64.cmake)
# The source packages behind the libraries the Linux build uses, at the same versions.
source_version() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || echo none; }
declare -A versions=(
  [curl]=$(source_version libcurl4-openssl-dev)
  [libmicrohttpd]=$(source_version libmicrohttpd-dev)
  [libzip]=$(source_version libzip-dev)
  [qt6-base]=$(source_version qt6-base-dev)
)
key=$(for name in curl libmicrohttpd libzip qt6-base; do printf '%s_%s-' "$name" "${versions[$name]}"; done)
key=${key%-}
cache=${VEXBASE_MINGW_CACHE:-$HOME/.cache/vexbase-mingw}/$key
prefix=$cache/prefix
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
[ "${1:-}" = --cached ] && exit 1
ensure_packages "${VEXBASE_BUILD_PACKAGES[@]}" "${VEXBASE_MINGW_PACKAGES[@]}"
mkdir -p "$cache/src" "$prefix"
: > "$cache/timings.txt"

# Debian's source packages, fetched with a private list of source repositories: the
# system's own apt configuration is left as it is.
apt_private=(-o Dir::Etc::SourceList="$cache/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o Dir::State::Lists="$cache/apt/lists" -o Dir::Cache="$cache/apt/cache"
             -o APT::Sandbox::User=root -qq)
mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial"
cat > "$cache/apt/sources.list" <<SOURCES
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
SOURCES
apt-get "${apt_private[@]}" update

fetch() { # fetch NAME: unpacks the source package into src/NAME-VERSION, prints the folder
  local name=$1 version=${versions[$1]}
  local upstream=${version#*:}
  upstream=${upstream%-*}
  local folder=$cache/src/$name-$upstream
  if [ ! -d "$folder" ]; then
    (cd "$cache/src" && apt-get "${apt_private[@]}" source "$name=$version" >/dev/null)
  fi
  echo "$folder"
}

timed() { # timed NAME COMMAND...: runs the build step and notes how long it took
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "$name: $((SECONDS - start)) s" | tee -a "$cache/timings.txt" >&2
}

cmake_cross() { # cmake_cross SOURCE BUILD [cmake arguments...]
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DVEXBASE_MINGW_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" >/dev/null
  cmake --build "$build"
  cmake --install "$build" >/dev/null
}

build_curl() {
  local source
  source=$(fetch curl)
  cmake_cross "$source" "$cache/build/curl" -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF -DUSE_LIBIDN2=OFF \
    -DCURL_DISABLE_LDAP=ON -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DENABLE_MANUAL=OFF \
    -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none
}

build_libmicrohttpd() {
  local source
  source=$(fetch libmicrohttpd)
  rm -rf "$cache/build/libmicrohttpd"
  mkdir -p "$cache/build/libmicrohttpd"
  (cd "$source" && { [ -x configure ] || autoreconf -fi >/dev/null 2>&1; })
  (cd "$cache/build/libmicrohttpd" &&
    "$source/configure" --host=$triplet --prefix="$prefix" --enable-static --disable-shared --disable-https \
      --disable-doc --disable-examples --disable-curl --disable-nls >/dev/null &&
    make -j"$(nproc)" -C src/microhttpd >/dev/null && make -C src/microhttpd install >/dev/null &&
    make -C src/include install >/dev/null && install -D -m 644 libmicrohttpd.pc "$prefix/lib/pkgconfig/libmicrohttpd.pc")
}

build_libzip() {
  local source
  source=$(fetch libzip)
  cmake_cross "$source" "$cache/build/libzip" -DBUILD_SHARED_LIBS=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_MBEDTLS=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF \
    -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
}

# Qt's host tools (moc, rcc, uic) are Debian's own, of the same version. Tablet events stay
# out: their Wintab header is not part of Debian's source.
build_qt() {
  local source
  source=$(fetch qt6-base)
  cmake_cross "$source" "$cache/build/qt6-base" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_openssl=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_system_zlib=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_dynamicgl=OFF
}

timed curl build_curl
timed libmicrohttpd build_libmicrohttpd
timed libzip build_libzip
timed qt6-base build_qt
touch "$prefix/.complete"
echo "$prefix"
