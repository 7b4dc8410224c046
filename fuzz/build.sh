#!/usr/bin/env bash
# Builds the libFuzzer targets with clang straight from the few sources they need (the
# CMake build uses gcc, which has no libFuzzer). Usage: fuzz/build.sh OUTPUT_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-fuzz}
mkdir -p "$out"
flags=(-std=c++20 -g -O1 -Wall -Wextra -Werror -I. -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=all)
link_sources=(link/*.cpp)
clang++-14 "${flags[@]}" fuzz/fuzz_response_frame.cpp "${link_sources[@]}" \
    -o "$out/fuzz_response_frame"
clang++-14 "${flags[@]}" fuzz/fuzz_state_record.cpp link/state_record.cpp \
    -o "$out/fuzz_state_record"
clang++-14 "${flags[@]}" fuzz/fuzz_capture_file.cpp usb/capture_format.cpp \
    -o "$out/fuzz_capture_file"
