#!/usr/bin/env bash
# Runs the Windows program under Wine, with a Wine prefix of its own, against the same kind of
# loopback peers as the Linux tests: the command-line help, the engine tests (their peer servers
# and client tools started on this machine by a broker, since a Wine program cannot start Linux
# programs), a headless internet update from a mirror on loopback (files compared), a Windows
# server whose catalog the Linux program updates from, and pictures of the window on a virtual
# display.
# Usage: scripts/windows/test.sh [BUILD_FOLDER]  (default build-windows; built by build.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
source scripts/setup.sh
ensure_packages "${VEXBASE_MINGW_PACKAGES[@]}" "${VEXBASE_TEST_PACKAGES[@]}" xvfb xauth imagemagick xdotool
build=$(realpath -m "${1:-build-windows}")
exe=$build/package/vexbase/vexbase.exe
[ -f "$exe" ] || { echo "No $exe: run scripts/windows/build.sh first." >&2; exit 1; }

work=$(mktemp -d)
peers=()
cleanup() {
  for pid in "${peers[@]}"; do kill "$pid" 2>/dev/null || true; done
  WINEPREFIX=$work/wine wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
windows=$WINEPREFIX/drive_c/windows
failures=0
check() { # check WHAT COMMAND...: runs a check, says how it went
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
# A Windows path for a folder of this machine, with its trailing backslash.
windows_path() { echo "Z:$(echo "$1" | tr / '\\')\\"; }
wait_for() { # wait_for URL: until the server answers, at most 30 s
  for _ in $(seq 150); do curl -sf -o /dev/null "$1" && return 0; sleep 0.2; done
  return 1
}

help_is_russian() { wine "$exe" --help 2>/dev/null | grep -q "обновление антивирусных баз Dr.Web"; }
check "vexbase.exe --help speaks Russian and exits 0" help_is_russian

# The engine tests (built by build.sh unless VEXBASE_WINDOWS_TESTS=OFF), beside the package's
# libraries, with the broker for their peers; GoogleTest's own summary is shown, and the peers'
# output when a test failed.
engine_tests=$build/tests/vexcore_tests.exe
engine_tests_pass() {
  local status=0 broker_port
  broker_port=$(free_port)
  python3 tests/fixtures/peer_broker.py "$broker_port" "$work/peers.log" &
  peers+=($!)
  for _ in $(seq 150); do (exec 3<>"/dev/tcp/127.0.0.1/$broker_port") 2>/dev/null && break; sleep 0.2; done
  VEXBASE_PEER_BROKER=$broker_port WINEPATH="Z:$(echo "$build/package/vexbase" | tr / '\\')" \
    wine "$engine_tests" --gtest_brief=1 >"$work/engine-tests.out" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    grep -A15 -B15 'FAILED  \]' "$work/engine-tests.out" | head -200
    [ -s "$work/peers.log" ] && { echo "The peers said:"; tail -50 "$work/peers.log"; }
  fi
  sed -n '/^\[==========\] .* ran\./,$p' "$work/engine-tests.out" | grep '^\['
  return "$status"
}
if [ -f "$engine_tests" ]; then
  check "the engine tests pass under Wine" engine_tests_pass
else
  echo "skip the engine tests: $engine_tests is not built"
fi

# The mirror: the Linux tests' own, serving a list and two bases.
mkdir -p "$work/www" "$work/bases"
printf 'first base\n' > "$work/www/drw50001.vdb"
printf 'second base\n' > "$work/www/drw50002.vdb"
printf '[DrWebUpdateList]\r\n[433]\r\n+drw50001.vdb, 0\r\n+drw50002.vdb, 0\r\n[DrWebUpdateListEnd]\r\n' > "$work/www/drweb32.lst"
mirror_port=$(free_port)
python3 tests/fixtures/http/mirror_server.py "$mirror_port" "$work/www" "$work/requests.log" &
peers+=($!)
wait_for "http://127.0.0.1:$mirror_port/drweb32.lst"

settings() { # settings BASES_FOLDER MORE...: the settings file of the Windows program
  local bases=$1
  shift
  printf '[main]\r\nforcezipupdate_mod3=0\r\nproxy=\r\nlocalpath=%s\r\n' "$bases" > "$windows/vexbase.ini"
  for line in "$@"; do printf '%s\r\n' "$line" >> "$windows/vexbase.ini"; done
}
update_from_mirror() {
  settings "$(windows_path "$work/bases")" "http_update_url_mod3=http://127.0.0.1:$mirror_port/"
  wine "$exe" -autohttp --headless >"$work/update.out" 2>&1 &&
    cmp -s "$work/www/drw50001.vdb" "$work/bases/drw50001.vdb" && cmp -s "$work/www/drw50002.vdb" "$work/bases/drw50002.vdb"
}
check "vexbase.exe -autohttp updates a bases folder from a loopback mirror, files identical" update_from_mirror

# The Windows program serves its catalog; the Linux program updates from it.
server_port=$(free_port)
mkdir -p "$work/linux-bases" "$work/linux-home"
serve_to_linux() {
  settings "$(windows_path "$work/bases")" "uselocalhttpserver=1" "localhttpport=$server_port" \
    "localhttpdirpath=$(windows_path "$work/catalog")"
  wine "$exe" --headless >"$work/server.out" 2>&1 &
  local server=$!
  peers+=($server)
  wait_for "http://127.0.0.1:$server_port/drweb32.lst" || return 1
  mkdir -p "$work/linux-home/config/vexbase"
  printf '[main]\nforcezipupdate_mod3=0\nproxy=\nlocalpath=%s/\nhttp_update_url_mod3=http://127.0.0.1:%s/\n' \
    "$work/linux-bases" "$server_port" > "$work/linux-home/config/vexbase/vexbase.ini"
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/linux-home" XDG_CONFIG_HOME="$work/linux-home/config" \
    XDG_DATA_HOME="$work/linux-home/data" XDG_RUNTIME_DIR="$work/linux-home" "$root/build/vexbase" -autohttp \
    >"$work/linux.out" 2>&1 &&
    cmp -s "$work/www/drw50001.vdb" "$work/linux-bases/drw50001.vdb" &&
    cmp -s "$work/www/drw50002.vdb" "$work/linux-bases/drw50002.vdb"
}
if [ -x build/vexbase ]; then
  check "the Linux vexbase -autohttp updates from vexbase.exe's catalog server" serve_to_linux
else
  echo "skip the Linux client: build/vexbase is not built"
fi
WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true

# The window on a virtual display: page 0 and the proxy page.
shots=$build/screenshots
mkdir -p "$shots"
window_pictures() {
  settings "$(windows_path "$work/bases")"
  xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
    wine "'"$exe"'" >/dev/null 2>&1 & pid=$!
    for _ in $(seq 150); do xdotool search --name "Vexbase 6 Final" >/dev/null 2>&1 && break; sleep 0.2; done
    window=$(xdotool search --name "Vexbase 6 Final" | head -1)
    [ -n "$window" ] || exit 1
    sleep 2
    import -window root "'"$shots"'/windows-page-0.png"
    xdotool mousemove --window "$window" 200 18 click 1
    sleep 0.5
    for _ in $(seq 15); do xdotool key Down; done
    xdotool key Return
    sleep 1
    import -window root "'"$shots"'/windows-page-15-proxy.png"
    kill $pid; wineserver -k' && [ -s "$shots/windows-page-0.png" ]
}
check "the window starts under Wine (pictures in $shots)" window_pictures

[ "$failures" -eq 0 ] && echo "All Windows checks passed." || echo "$failures Windows check(s) failed." >&2
exit "$failures"
