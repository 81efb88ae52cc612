#!/usr/bin/env bash
# The main command: builds the plug-in and the host, installs them into a
# prefix under the build directory, builds the sample per-protocol plug-in
# (examples/) against that installed package, and runs the host's main road
# with it. Arguments are passed to the host (see `kelvane_host --help`), e.g.
#   scripts/run.sh --ports 100 --routers 100 --bench
#   JOBS=2 scripts/run.sh                 # build with 2 parallel jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
scripts/deps.sh
build=${BUILD_DIR:-build/release}
prefix="$PWD/$build/prefix"
log="$build/run-build.log"
mkdir -p "$build"
quietly cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVANE_TESTS=OFF -DKELVANE_BENCH=OFF
quietly cmake --build "$build" --parallel "$jobs"
quietly cmake --install "$build" --prefix "$prefix"
quietly cmake -S examples -B "$build/sample" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix"
quietly cmake --build "$build/sample" --parallel "$jobs"
exec "$prefix/bin/kelvane_host" --plugin-dir "$prefix/lib" --sample "$build/sample/libkelvane_sample.so" "$@"
