#!/usr/bin/env bash
# Takes pictures of the real window under a virtual X server: the log page, the proxy page,
# the speech, report filter, anti-virus test and contact pages, and the speech page of a
# transliterated run. Usage: tests/screenshots.sh [OUTPUT_FOLDER]  (default build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
ensure_packages "${VEXBASE_BUILD_PACKAGES[@]}" xvfb xauth imagemagick xdotool fonts-dejavu-core
configure_and_build build

out=$(realpath -m "${1:-build/screenshots}")
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# shoot PICTURE PAGE [SWITCH]: starts the program, chooses the page in the page list box above
# the pages, and photographs the screen.
shoot() {
  xvfb-run -a -s '-screen 0 1280x1024x24' env -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=xcb bash -c '
      ./build/vexbase '"${3:-}"' & pid=$!
      for _ in $(seq 50); do xdotool search --name "Vexbase" >/dev/null 2>&1 && break; sleep 0.2; done
      window=$(xdotool search --name "Vexbase" | head -1)
      xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
      sleep 1
      if [ '"$2"' -gt 0 ]; then
        xdotool mousemove --window "$window" 200 18 click 1
        sleep 0.3
        for _ in $(seq '"$2"'); do xdotool key Down; done
        xdotool key Return
        sleep 0.5
      fi
      import -window root "'"$out/$1"'.png"
      kill -TERM $pid; wait $pid || true'
}

shoot page-0 0
shoot page-15-proxy 15
shoot page-26-speech 26
shoot page-30-report-filters 30
shoot page-31-antivirus-test 31
shoot page-33-contact 33
shoot page-26-translit 26 -translit
echo "Screenshots in $out"
