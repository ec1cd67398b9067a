#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program: the window when there is a
# display; with --demo, or without a display, a demonstration of an update served by the
# program's own HTTP server.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

ensure_packages "${VEXBASE_BUILD_PACKAGES[@]}"
configure_and_build build -DVEXBASE_BUILD_TESTS=OFF -DVEXBASE_BUILD_BENCH=OFF
if [ "${1:-}" != "--demo" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/vexbase "$@"
fi
# No display (or --demo): the main job, shown with the sample mirror.
ensure_packages curl python3
exec scripts/demo.sh build/vexbase
