#!/usr/bin/env bash
# Takes pictures of the real window under a virtual X server: page 0 (the log) and the
# proxy settings page. Usage: tests/screenshots.sh [OUTPUT_FOLDER]  (default build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
ensure_packages "${VEXBASE_BUILD_PACKAGES[@]}" xvfb xauth imagemagick xdotool fonts-dejavu-core
configure_and_build build

out=$(realpath -m "${1:-build/screenshots}")
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

xvfb-run -a -s '-screen 0 1280x1024x24' env -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/config" \
  XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=xcb bash -c '
    ./build/vexbase & pid=$!
    for _ in $(seq 50); do xdotool search --name "Vexbase 6 Final" >/dev/null 2>&1 && break; sleep 0.2; done
    window=$(xdotool search --name "Vexbase 6 Final" | head -1)
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    sleep 1
    import -window root "'"$out"'/page-0.png"
    # The page list box above the pages: open it, walk down to the proxy page, choose it.
    xdotool mousemove --window "$window" 200 18 click 1
    sleep 0.3
    for _ in $(seq 15); do xdotool key Down; done
    xdotool key Return
    sleep 0.5
    import -window root "'"$out"'/page-15-proxy.png"
    kill -TERM $pid; wait $pid || true'
echo "Screenshots in $out"
