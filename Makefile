# make run   - set up, build the program and start the window on the simulated instrument
# make test  - set up (with the test packages), build and run every test: the plain build
#              with gcc, everything compiled with clang and the core's tests run, the core
#              again under AddressSanitizer +
#              UndefinedBehaviorSanitizer, the end-to-end tests under ThreadSanitizer, and
#              the fuzzers
# make bench - build and run the benchmarks
# make deb   - build the Debian package into build-deb/, check it with lintian and run the
#              packaged program once
JOBS ?= $(shell nproc)
# cmake --build runs make again below: no "Entering directory" lines from it.
MAKEFLAGS += --no-print-directory
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all setup setup-test build test run bench deb format clean

all: build

setup:
	@bash scripts/setup

setup-test:
	@bash scripts/setup --test

# The program alone: no tests, no benchmarks.
build: setup
	@cmake -S . -B build $(CMAKE_FLAGS) -DBUILD_TESTING=OFF -DGLINTDECK_BUILD_BENCH=OFF >/dev/null
	@cmake --build build -j $(JOBS) --target glintdeck

test: setup-test
	@bash scripts/test

run: build
	@bash scripts/run

deb: setup-test
	@bash scripts/deb

bench: setup-test
	@cmake -S . -B build $(CMAKE_FLAGS) -DBUILD_TESTING=ON -DGLINTDECK_BUILD_BENCH=ON >/dev/null
	@cmake --build build -j $(JOBS) --target benchmarks
	@for b in build/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The font tables are generated (tools/make_fonts.py) and stay as the generator writes them.
format:
	@git ls-files '*.cpp' '*.h' | grep -v -e '^text/font_tables.cpp$$' -e '^text/glyph_index.h$$' \
	    | xargs clang-format -i

clean:
	rm -rf build build-asan build-tsan build-clang build-fuzz build-deb
