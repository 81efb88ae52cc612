#!/usr/bin/env bash
# Builds the decoder fuzz target with clang (libFuzzer, ASan, UBSan) into the
# given directory and runs it briefly from a copy of the seed corpus.
# Exits non-zero when the fuzzer finds a crash, a leak or undefined behaviour.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$src/build/fuzz}
seconds=${FUZZ_SECONDS:-25}
cxx=${CLANGXX:-clang++}
mkdir -p "$out/corpus"
"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -fno-omit-frame-pointer -I"$src/include" -I"$src/src" -I"$src/platform/molbus/include" \
    -I"$src/platform/base/include" \
    "$src/fuzz/DecodersFuzz.cpp" "$src"/platform/molbus/src/*.cpp "$src"/src/ilmsg/*.cpp \
    "$src/src/mpls/VpnRouteText.cpp" "$src/src/mpls/InterfaceLabelReply.cpp" "$src/platform/base/src/MemoryStream.cpp" \
    -o "$out/decoders_fuzz"
cp "$src"/fuzz/corpus/* "$out/corpus/"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$out/decoders_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/" "$out/corpus"
