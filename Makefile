# Wraps CMake. `make run` and `make test` work on a fresh Debian machine:
# both install what is missing first.
JOBS ?= $(shell nproc)
BUILD := build
SAN_BUILD := build-sanitize

.PHONY: all deps configure build run test test-fast sanitize fuzz bench artwork package clean \
        windows test-windows bench-windows test-windows-if-built

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake --preset default >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The game alone: the tests, tools and manual page wait for `make build`.
run: configure
	cmake --build $(BUILD) --target pellimoran -j $(JOBS)
	scripts/run-game.sh $(BUILD)/app/pellimoran

# Every test, then every test again under AddressSanitizer, UBSan and
# LeakSanitizer, then the fuzzers for a bounded time, then the Windows build
# under Wine when its Qt is already built (make test-windows builds it).
test: test-fast sanitize fuzz test-windows-if-built

test-fast: build
	ctest --preset default -j $(JOBS)

sanitize: deps
	cmake --preset sanitize >/dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# libFuzzer on the number reader and the settings file reader, each for
# FUZZ_SECONDS (make fuzz FUZZ_SECONDS=3600 for a long run).
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz -DPELLIMORAN_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target pellimoran_bench -j $(JOBS)
	scripts/run-bench.sh $(BUILD)

# The Debian package, build/pellimoran_1.0-1_<arch>.deb.
package: build
	cmake --build $(BUILD) --target package

# Re-makes the committed icon and title picture.
artwork: build
	$(BUILD)/tools/make_artwork assets

# The Windows zip, build-windows/pellimoran-<version>-windows-x64.zip. The
# first run cross-builds Qt into ~/.cache/pellimoran (see the README).
windows:
	@scripts/install-deps.sh --windows
	JOBS=$(JOBS) scripts/build-windows.sh

# The Windows build's tests and a game played from the zip, under Wine.
test-windows: windows
	scripts/test-windows.sh

# The Windows record under Wine against a bare Win32 window.
bench-windows: windows
	scripts/bench-windows.sh

test-windows-if-built:
	@if [ -f "$$(scripts/build-qt-windows.sh --prefix)/.complete" ]; then \
	  $(MAKE) test-windows; \
	else \
	  echo "SKIPPED: the Windows tests. Qt for Windows is not built on this machine;" \
	       "'make test-windows' builds it (about an hour the first time) and runs them."; \
	fi

clean:
	rm -rf $(BUILD) $(SAN_BUILD) build-fuzz build-windows
