#!/usr/bin/env bash
# Builds the plug-in and the host, then runs the host's main road.
# Arguments are passed to the host (see `kelvane_host --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVANE_TESTS=OFF -DKELVANE_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target kelvane_host kelvane >/dev/null
exec "$build/bin/kelvane_host" "$@"
