# The two commands of the README: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build run test bench package package-check clean format

deps:
	@scripts/install-deps.sh

configure: deps
	@test -f $(BUILD_DIR)/build.ninja || cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR)

run: build
	scripts/run.sh $(BUILD_DIR)/dist

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure --timeout 300 -j2

bench: build
	bench/run.sh $(BUILD_DIR)

# The Debian package, in $(BUILD_DIR)/.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# The package installed into a fresh Debian 12 chroot and run there by an ordinary user (root,
# Debian's mirror, several minutes).
package-check: build
	scripts/package-check.sh $(BUILD_DIR)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR)
