# Thin wrapper around CMake; CMake is the real build.
#
#   make demo    install what is missing, build the tools and the plug-in,
#                run every examples/*/demo.sh
#   make check   install what is missing, build with sanitizers, run every test
#   make build   release build into build/ (executables in build/bin)
#   make bench   benchmarks (bench/)
#   make install install binaries, plug-in, man pages, examples (PREFIX=/usr/local)
#   make package the Debian package (build/vectools_*.deb), checked by lintian

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CTEST_ARGS ?= --output-on-failure -j $(JOBS)

.PHONY: all deps package-deps configure build asan check demo bench install package \
        clean fuzz-build fuzz

all: build

deps:
	@tools/deps.sh

# What building and checking the Debian package needs besides.
package-deps:
	@tools/deps.sh dpkg-dev file lintian

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	      -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DVECTOOLS_WERROR=OFF

build: configure
	cmake --build $(BUILD) -j $(JOBS)

asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON \
	      -DVECTOOLS_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

check: asan build package-deps
	cd $(ASAN_BUILD) && ctest $(CTEST_ARGS)
	cd $(BUILD) && ctest $(CTEST_ARGS)

# Only the programs and the plug-in (the CMake target `tools`), not the
# tests, benchmarks and fuzz helpers.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target tools
	@for d in examples/*/demo.sh; do \
	  [ -f "$$d" ] || continue; \
	  echo "=== $$d"; BIN=$(CURDIR)/$(BUILD)/bin bash "$$d" || exit 1; \
	done

# Every script adds its rows of the aims table to one file, printed last
# with the build type measured (the release build of `make build`).
bench: build
	@tools/deps.sh hyperfine time
	@rows=$(CURDIR)/$(BUILD)/bench-rows.tsv; : >"$$rows"; \
	for b in bench/bench_*.sh; do \
	  [ -f "$$b" ] || continue; \
	  echo "=== $$b"; BENCH_ROWS=$$rows BIN=$(CURDIR)/$(BUILD)/bin bash "$$b" || exit 1; \
	done; \
	bash bench/print_rows.sh "$$rows" $(BUILD)

# Instrumented sanitizer build for AFL++, and a short campaign of every
# target (fuzz/run.sh runs one campaign of any length).
fuzz-build:
	@tools/deps.sh afl++ clang
	CC=afl-clang-fast CXX=afl-clang-fast++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DFUZZ=ON -DBUILD_TESTING=OFF \
	  -DVECTOOLS_WERROR=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	@. fuzz/targets.sh && for t in $$FUZZ_TARGETS; do \
	  [ -d fuzz/corpus/$$t ] || continue; \
	  FUZZ_BUILD=$(CURDIR)/$(FUZZ_BUILD) fuzz/run.sh $$t $(FUZZ_SECONDS) || exit 1; \
	done

install: build
	cmake --install $(BUILD)

# CPack installs for the prefix /usr whatever PREFIX the build was made for.
package: build package-deps
	cd $(BUILD) && cpack
	lintian --fail-on error $(BUILD)/vectools_*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
