#!/usr/bin/env bash
# Builds the program and all its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan) and runs the whole suite under them, leaks included.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/setup.sh

ensure_packages "${VEXBASE_BUILD_PACKAGES[@]}" "${VEXBASE_TEST_PACKAGES[@]}"
configure_and_build build-asan -DVEXBASE_SANITIZE=ON -DVEXBASE_BUILD_TESTS=ON -DVEXBASE_BUILD_BENCH=OFF
# Programs the tests start inherit these, so a fault in them fails their test too.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 900
