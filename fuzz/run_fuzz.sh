#!/usr/bin/env bash
# Builds the decoder fuzz target with clang (libFuzzer, ASan, UBSan) into the
# given directory and runs it briefly from a copy of the seed corpus. The
# second argument is the file the CMake build writes (fuzz/CMakeLists.txt):
# the include directories and sources of the target, one argument a line.
# Exits non-zero when the fuzzer finds a crash, a leak or undefined behaviour.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: run_fuzz.sh OUT_DIR ARGS_FILE}
args_file=${2:?usage: run_fuzz.sh OUT_DIR ARGS_FILE}
seconds=${FUZZ_SECONDS:-25}
cxx=${CLANGXX:-clang++}
mapfile -t build_args < "$args_file"
mkdir -p "$out/corpus"
"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -fno-omit-frame-pointer "${build_args[@]}" "$src/fuzz/DecodersFuzz.cpp" -o "$out/decoders_fuzz"
cp "$src"/fuzz/corpus/* "$out/corpus/"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$out/decoders_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/" "$out/corpus"
