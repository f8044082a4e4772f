# Wraps CMake. `make run` and `make test` work on a fresh Debian machine:
# both install what is missing first.
JOBS ?= $(shell nproc)
BUILD := build
SAN_BUILD := build-sanitize

.PHONY: all deps configure build run test test-fast sanitize bench artwork package clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake --preset default >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/run-game.sh $(BUILD)/app/pellimoran

# Every test, then every test again under AddressSanitizer and UBSan.
test: test-fast sanitize

test-fast: build
	ctest --preset default -j $(JOBS)

sanitize: deps
	cmake --preset sanitize >/dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target pellimoran_bench -j $(JOBS)
	scripts/run-bench.sh $(BUILD)

# The Debian package, build/pellimoran_1.0-1_<arch>.deb.
package: build
	cmake --build $(BUILD) --target package

# Re-makes the committed icon and title picture.
artwork: build
	$(BUILD)/tools/make_artwork assets

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
