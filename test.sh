#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

ensure_packages "${VEXBASE_BUILD_PACKAGES[@]}" "${VEXBASE_TEST_PACKAGES[@]}"
werror=OFF
[ -n "${CI:-}" ] && werror=ON
configure_and_build build -DVEXBASE_WERROR="$werror" -DVEXBASE_BUILD_TESTS=ON -DVEXBASE_BUILD_BENCH=ON
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
