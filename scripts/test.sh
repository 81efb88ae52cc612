#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test through ctest.
# Under CI (CI=true) the build uses AddressSanitizer and UndefinedBehaviorSanitizer
# and treats warnings as errors, and a plain build of the host runs the tests
# that AddressSanitizer cannot (the road under a memory limit). The build and ctest run JOBS jobs at once
# (default: every core), e.g. JOBS=2 scripts/test.sh on a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
scripts/deps.sh
build=${BUILD_DIR:-build/test}
opts=(-DKELVANE_WERROR=ON)
sanitize=
if [ "${CI:-}" = "true" ] || [ "${KELVANE_SANITIZE:-}" = "ON" ]; then
  sanitize=1
  # -O1 with line tables: sanitizer reports keep their stack traces, and a
  # 2-core machine builds everything in a few minutes.
  opts+=(-DKELVANE_SANITIZE=ON -DKELVANE_FUZZ=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1")
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${opts[@]}"
cmake --build "$build" --parallel "$jobs"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600
if [ -n "$sanitize" ]; then
  # The sanitizers' shadow memory takes more address space than any limit
  # leaves the road, so those tests skip there: a plain build of the plug-in,
  # the host and the host's tests runs them.
  plain=$build-plain
  cmake -S . -B "$plain" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_WERROR=ON
  cmake --build "$plain" --parallel "$jobs" --target kelvane kelvane_host test_host
  ctest --test-dir "$plain" --output-on-failure --parallel "$jobs" --timeout 600 --no-tests=error -R MemoryLimit
fi
