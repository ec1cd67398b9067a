#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program: the window when there is a
# display; without one it shows the switches and where the program keeps its files.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

ensure_packages "${VEXBASE_BUILD_PACKAGES[@]}"
configure_and_build build -DVEXBASE_BUILD_TESTS=OFF -DVEXBASE_BUILD_BENCH=OFF
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/vexbase "$@"
fi
./build/vexbase --help
echo
echo "No display here: start ./build/vexbase --headless to run it as an agent without a window."
