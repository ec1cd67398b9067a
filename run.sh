#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

ensure_packages "${VEXBASE_BUILD_PACKAGES[@]}"
configure_and_build build -DVEXBASE_BUILD_TESTS=OFF -DVEXBASE_BUILD_BENCH=OFF
exec ./build/vexbase --help
