#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

ensure_packages "${VEXBASE_BUILD_PACKAGES[@]}" "${VEXBASE_TEST_PACKAGES[@]}"
# Warnings fail the build here as they do in CI, so a warning cannot pass locally and fail there.
configure_and_build build -DVEXBASE_WERROR="${VEXBASE_WERROR:-ON}" -DVEXBASE_BUILD_TESTS=ON -DVEXBASE_BUILD_BENCH=ON
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
