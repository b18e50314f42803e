# The two commands that matter: `make run` and `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
# Where `make install` puts the program; DESTDIR (empty by default) is put in
# front of it, for staging.
PREFIX  ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure build run test install package bench fuzz asan clean

all: build

deps:
	@scripts/install-deps

# The build kinds are CMake's presets (CMakePresets.json): default, asan,
# bench, fuzz.
configure: deps
	cmake --preset default -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# Only the program and what it links: the tests are built by `make test`.
run: configure
	cmake --build $(BUILD) -j$(JOBS) --target quillet
	./$(BUILD)/quillet

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# The program, the converter, the desktop entry, icons, manual pages and
# AppStream metadata under $(DESTDIR)$(PREFIX).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package $(BUILD)/quillet_<version>_<arch>.deb (installs under /usr).
package: build
	cd $(BUILD) && cpack -G DEB

# The Qt-free core's tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	cmake --preset asan >/dev/null
	cmake --build build-asan -j$(JOBS)
	ctest --preset asan -j$(JOBS)

bench: deps
	@scripts/install-deps --extra
	cmake --preset bench >/dev/null
	cmake --build build-bench -j$(JOBS)
	bench/run-all build-bench

# The libFuzzer targets (fuzz/CMakeLists.txt), FUZZ_SECONDS each.
fuzz: deps
	@scripts/install-deps --extra
	fuzz/run $(or $(FUZZ_SECONDS),60)

clean:
	rm -rf $(BUILD) build-asan build-bench build-fuzz build-fuzz-editor
