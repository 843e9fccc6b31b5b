# Top-level commands. `make test` is what CI runs.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
SOURCES = $(shell git ls-files -co --exclude-standard -- '*.cpp' '*.h' 2>/dev/null)

.PHONY: all setup native native-asan windows test test-native test-asan test-windows demo bench format format-check clean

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

# The export on the simulated host's demo database: the host's data, the plugin's own silent
# installation, the customers' EDI settings, then every demo document through a real
# "Export EDI" request; the interchange files land under out/demo/<customer>/.
DEMO_DB = out/zalmor-demo.db
SIM = build/native/sim/zalmor-sim
demo: native
	@rm -rf out/demo $(DEMO_DB)
	@mkdir -p out
	@$(SIM) demo $(DEMO_DB) out
	@$(SIM) install $(DEMO_DB)
	@$(SIM) settings $(DEMO_DB)
	@$(SIM) export $(DEMO_DB) "$$(sqlite3 $(DEMO_DB) 'SELECT group_concat(ID) FROM TabDokladyZbozi')" --answers yn
	@echo
	@echo "Interchange files written under out/demo:"
	@find out/demo -type f | sort

# The benchmarks on an optimised build (preset bench); one table of figures measured in the same
# run, the timed ones and the same ratios in instruction counts (the program runs itself under
# valgrind's callgrind). Not part of `make test`: it takes minutes. See bench/README.md.
bench:
	@scripts/setup bench
	@cmake --preset bench >/dev/null
	@nice -n 10 cmake --build --preset bench --target plg_bench -j $(JOBS)
	@nice -n 10 build/bench/bench/plg_bench

.PHONY: demo-windows screenshots dist

# The same export through the real plugin library under Wine, driven by zalmor-bridge.exe
# against `zalmor-sim serve`; files under out/demo-windows/<customer>/.
demo-windows: native windows
	@scripts/demo-windows
	@echo
	@echo "Interchange files written under out/demo-windows:"
	@find out/demo-windows -type f | sort

# PNG pictures of every plugin window, taken from the real windows under a virtual X server:
# the windows driven as the actions drive them, the result list of the demo export through
# the plugin library, and the test plugin's record editor (new, and read-only for a record
# another user holds) through its library.
screenshots: native windows
	@rm -rf out/screenshots
	@mkdir -p out/screenshots
	@scripts/wine-x build/windows/sim/bridge/zalmor-screenshots.exe \
	  "Z:$$(realpath out/screenshots | tr / '\\')" 2> >(grep -v '^X connection to' >&2)
	@OUT_ROOT=build/windows/screenshots-demo SCREENSHOTS=out/screenshots/demo \
	  scripts/demo-windows >/dev/null 2>&1
	@SCREENSHOTS=out/screenshots/editor tests/windows/editor-bridge.sh >/dev/null 2>&1
	@echo "Screenshots written under out/screenshots:"
	@find out/screenshots -name '*.png' | sort

# The package for administrators: out/dist/PlugKelbar25DESADV-<version>.zip with the shipped
# library (optimised, stripped, its debug symbols beside the package, signed when PLG_SIGN_PFX
# and PLG_SIGN_PASSWORD are set), SHA256SUMS, the guides with fresh pictures and the licence
# texts; checked by scripts/dist-check once written.
dist: screenshots
	@cmake --preset windows-release >/dev/null
	@cmake --build --preset windows-release -j $(JOBS)
	@scripts/dist --dll build/windows-release/src/win/PlugKelbar25DESADV.dll \
	  --version-file build/windows-release/plg-verze.txt --pictures out/screenshots --out out/dist

format:
	@clang-format -i $(SOURCES)

format-check: setup
	@clang-format --dry-run -Werror $(SOURCES)

clean:
	rm -rf build out
