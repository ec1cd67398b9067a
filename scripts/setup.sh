# Shared by run.sh and test.sh: install what a fresh Debian 12 lacks, then configure and build.
# Sourced, not run.

# Packages the program needs to build and run.
VEXBASE_BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev zlib1g-dev libcurl4-openssl-dev libmicrohttpd-dev libzip-dev libespeak-ng-dev qt6-translations-l10n libsystemd-dev librsvg2-bin)
# Packages only the tests and benchmarks need.
VEXBASE_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev tinyproxy python3 curl wget nginx-light chrony dante-server microsocks python3-pyftpdlib unzip python3-gi dbus-daemon systemd openssl desktop-file-utils groff-base man-db dpkg-dev lintian)
# Packages the Windows build needs: the mingw-w64 cross compiler, what the dependency builds
# use, and Wine for its tests.
VEXBASE_MINGW_PACKAGES=(mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev
                        qt6-base-dev-tools autoconf automake libtool make zip wine wine64)
# Packages the fuzz targets and the sanitizer build need: clang with its libFuzzer run-time.
VEXBASE_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

ensure_packages() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build BUILD_DIR [extra cmake arguments...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir"
}
