# The two commands of the README: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The tests built with AddressSanitizer and UndefinedBehaviorSanitizer (`make check-sanitize`).
SANITIZE_DIR ?= build-sanitize
# The fuzz targets (`make fuzz`): clang's libFuzzer, FUZZ_SECONDS for each target.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 600

.PHONY: deps configure build run test bench package package-check package-install-check clean format fuzz check-sanitize

deps:
	@scripts/install-deps.sh

configure: deps
	@test -f $(BUILD_DIR)/build.ninja || cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR)

run: build
	scripts/run.sh $(BUILD_DIR)/dist

# Most tests wait on timers, servers and the engine rather than compute (a whole run uses about a
# minute of CPU): four at once keep two cores busy.
test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure --timeout 300 -j4
ifeq ($(CI),true)
	$(MAKE) fuzz FUZZ_SECONDS=60
endif

# Leaks are not reported: Qt, fontconfig and libmpv keep caches until the process ends.
check-sanitize: deps
	@test -f $(SANITIZE_DIR)/build.ninja || cmake -S . -B $(SANITIZE_DIR) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENVOX_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j2
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure --timeout 300 -j2

fuzz: deps
	@test -f $(FUZZ_DIR)/build.ninja || CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENVOX_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_DIR) -j2 --target fuzz_targets
	scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

bench: build
	bench/run.sh $(BUILD_DIR)

# The Debian package, in $(BUILD_DIR)/.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# The package built in $(BUILD_DIR) and checked with lintian: an error or a warning fails (ctest
# runs the same check on a package of its own).
package-check: build
	scripts/lint-package.sh $(BUILD_DIR) $(BUILD_DIR)

# The package installed into a fresh Debian 12 chroot and run there by an ordinary user (root,
# Debian's mirror, several minutes).
package-install-check: build
	scripts/package-install-check.sh $(BUILD_DIR)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR)
