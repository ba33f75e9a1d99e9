# Front door: `make run` and `make test`. CMake and Ninja do the real work.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
BUILD_DIR      ?= build
SANITIZE_DIR   ?= build-sanitize
BENCH_DIR      ?= build-bench
FUZZ_DIR       ?= build-fuzz
RELEASE_DIR    ?= build-release
FORMS          ?= forms
WEB_DIR        ?= build-web
HOST_TOOLS_DIR ?= build-host-tools
WEB_PORT       ?= 8000
FUZZ_SECONDS   ?= 120
PREFIX         ?= /usr/local
CMAKE_ARGS     ?=
ARGS           ?=
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)

ifeq ($(SANITIZE),1)
TEST_DIR := $(SANITIZE_DIR)
TEST_CMAKE_ARGS := -DVORLAINE_SANITIZE=ON
else
TEST_DIR := $(BUILD_DIR)
TEST_CMAKE_ARGS :=
endif

.PHONY: all build run test deps bench fuzz release install deb clean format screenshots web serve-web

all: build

$(BUILD_DIR)/build.ninja:
	@tools/install-deps build
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The form files go to $(FORMS), which the end of the run lists.
run: $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vorlaine-appgen
	@mkdir -p "$(FORMS)"
	@./$(BUILD_DIR)/vorlaine-appgen --output-dir "$(FORMS)" $(ARGS); status=$$?; \
	  echo "The form files are in $(abspath $(FORMS)):"; \
	  ls -1 "$(FORMS)" | grep '_app\.qel$$' | sed 's/^/  /' | grep . || echo "  (none yet)"; \
	  exit $$status

deps:
	@tools/install-deps

# The renderer's pictures of the title screen, a form and the saving screen,
# for the README.
screenshots: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vorlaine_screenshots
	mkdir -p docs/screenshots
	./$(BUILD_DIR)/tests/vga/vorlaine_screenshots docs/screenshots

# The web page, built into $(WEB_DIR)/site with Debian's Emscripten. The
# build-time tools run on this machine, so a host build makes them first.
# Debian's emcc finds its JavaScript modules under a newer Node through
# NODE_PATH.
export NODE_PATH := $(if $(NODE_PATH),$(NODE_PATH):,)/usr/share/nodejs
web:
	@tools/install-deps web
	cmake -S . -B $(HOST_TOOLS_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLAINE_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(HOST_TOOLS_DIR) -j $(JOBS) --target vorlaine_host_tools
	emcmake cmake -S . -B $(WEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DVORLAINE_TESTS=OFF -DVORLAINE_HOST_TOOLS_DIR=$(abspath $(HOST_TOOLS_DIR))/host-tools $(CMAKE_ARGS)
	cmake --build $(WEB_DIR) -j $(JOBS)

# Serves the site on this machine only, for trying it out.
serve-web: web
	@echo "open http://127.0.0.1:$(WEB_PORT)/"
	cd $(WEB_DIR)/site && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

# The browser test needs the web page, so it is built first.
test: deps web
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_CMAKE_ARGS) \
	  -DVORLAINE_WEB_SITE_DIR=$(abspath $(WEB_DIR))/site $(CMAKE_ARGS)
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLAINE_BENCH=ON -DVORLAINE_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(BENCH_DIR) -j $(JOBS)
	sh $(BENCH_DIR)/bench/run-bench | tee $(BENCH_DIR)/bench-output.txt
	$(MAKE) web
	/usr/bin/python3 bench/web_budgets.py $(WEB_DIR)/site | tee $(BENCH_DIR)/web-budgets.txt
	python3 bench/write_performance.py bench/performance.md.in $(BENCH_DIR)/bench-output.txt \
	  $(BENCH_DIR)/web-budgets.txt docs/performance.md
	@echo "docs/performance.md holds this run's figures"

# The libFuzzer targets under clang with ASan and UBSan, each run for
# FUZZ_SECONDS. Asserts stay on (no NDEBUG).
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE= \
	  -DCMAKE_CXX_FLAGS="-O1 -g" -DVORLAINE_FUZZ=ON -DVORLAINE_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target vorlaine_fuzzers
	platform/bytestream/fuzz/run_fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# What is shipped is built apart, in Release and without the tests.
$(RELEASE_DIR)/build.ninja:
	@tools/install-deps build
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLAINE_TESTS=OFF $(CMAKE_ARGS)

release: $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# The program stripped, its manual page, README and licence (DESTDIR is
# honoured).
install: release
	cmake --install $(RELEASE_DIR) --prefix $(PREFIX) --strip

# A Debian package in $(RELEASE_DIR)/package/, for `apt install ./...deb`.
deb: release
	@tools/install-deps package
	cd $(RELEASE_DIR) && cpack -G DEB

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(BENCH_DIR) $(FUZZ_DIR) $(RELEASE_DIR) $(WEB_DIR) $(HOST_TOOLS_DIR)
