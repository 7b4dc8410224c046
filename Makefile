# make run   - set up, build and start the window on the simulated instrument
# make test  - set up, build and run every test: the plain build, the core again under
#              AddressSanitizer + UndefinedBehaviorSanitizer, and the end-to-end tests
#              under ThreadSanitizer
# make deb   - build the Debian package into build-deb/, check it with lintian and run the
#              packaged program once
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all setup build test run bench deb format clean

all: build

setup:
	@bash scripts/setup

build: setup
	@cmake -S . -B build $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)

test: setup
	@bash scripts/test

run: build
	@bash scripts/run

deb: setup
	@bash scripts/deb

bench: build
	@for b in build/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-tsan build-deb
