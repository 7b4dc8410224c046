#!/usr/bin/env bash
# Builds the libFuzzer targets with clang straight from the few sources they need (the
# CMake build uses gcc, which has no libFuzzer). Usage: fuzz/build.sh OUTPUT_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-fuzz}
mkdir -p "$out"
flags=(-std=c++20 -g -O1 -Wall -Wextra -Werror -I. -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=all)
core_sources=(link/*.cpp display/*.cpp display/engine/*.cpp wave/*.cpp text/*.cpp text/menu/*.cpp
              measure/*.cpp)

# One object per source, compiled $JOBS at a time (the machine may be shared), then one
# link per target. A failed compile ends the script through wait -n and set -e.
objects=$out/objects
mkdir -p "$objects"
jobs=${JOBS:-$(nproc)}
running=0
for src in "${core_sources[@]}" usb/capture_format.cpp remote/scpi_parser.cpp remote/scpi_command_tables.cpp \
           remote/scpi_basic_commands.cpp remote/scpi_setting_commands.cpp remote/scpi_marker_commands.cpp \
           remote/marker_parameters.cpp sim/sim_fault.cpp fuzz/*.cpp; do
    obj=$objects/$(echo "$src" | tr / _).o
    if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find link display wave text measure usb remote planner sim -name '*.h' -newer "$obj" -print -quit)" ]; then
        if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
        clang++-14 "${flags[@]}" -c "$src" -o "$obj" &
        running=$((running + 1))
    fi
done
while [ "$running" -gt 0 ]; do wait -n; running=$((running - 1)); done

o() { for src in "$@"; do echo "$objects/$(echo "$src" | tr / _).o"; done; }
link_target() {  # name, sources...
    local name=$1; shift
    # shellcheck disable=SC2046
    clang++-14 "${flags[@]}" $(o "$@") -o "$out/$name"
}
link_target fuzz_response_frame fuzz/fuzz_response_frame.cpp link/*.cpp
link_target fuzz_state_record fuzz/fuzz_state_record.cpp link/state_record.cpp
link_target fuzz_capture_file fuzz/fuzz_capture_file.cpp usb/capture_format.cpp
link_target fuzz_screen fuzz/fuzz_screen.cpp "${core_sources[@]}"
link_target fuzz_scpi_line fuzz/fuzz_scpi_line.cpp remote/scpi_parser.cpp remote/scpi_command_tables.cpp \
    remote/scpi_basic_commands.cpp remote/scpi_setting_commands.cpp remote/scpi_marker_commands.cpp \
    remote/marker_parameters.cpp sim/sim_fault.cpp
