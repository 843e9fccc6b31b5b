# Top-level commands. `make test` is what CI runs.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
SOURCES = $(shell git ls-files -co --exclude-standard -- '*.cpp' '*.h' 2>/dev/null)

.PHONY: all setup native native-asan windows test test-native test-asan test-windows format format-check clean

all: native

setup:
	@scripts/setup

native: setup
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j $(JOBS)

native-asan: setup
	@cmake --preset native-asan >/dev/null
	@cmake --build --preset native-asan -j $(JOBS)

windows: setup
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows -j $(JOBS)

test-native: native
	@ctest --preset native -j $(JOBS)

test-asan: native-asan
	@ctest --preset native-asan -j $(JOBS)

test-windows: windows
	@ctest --preset windows

test: format-check test-native test-windows

format:
	@clang-format -i $(SOURCES)

format-check: setup
	@clang-format --dry-run -Werror $(SOURCES)

clean:
	rm -rf build out
