# Front door: `make run` and `make test`. CMake and Ninja do the real work.
BUILD_DIR      ?= build
SANITIZE_DIR   ?= build-sanitize
BENCH_DIR      ?= build-bench
PREFIX         ?= /usr/local
CMAKE_ARGS     ?=
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)

ifeq ($(SANITIZE),1)
TEST_DIR := $(SANITIZE_DIR)
TEST_CMAKE_ARGS := -DVORLAINE_SANITIZE=ON
else
TEST_DIR := $(BUILD_DIR)
TEST_CMAKE_ARGS :=
endif

.PHONY: all build run test deps bench install clean format

all: build

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/vorlaine-appgen

deps:
	@tools/install-deps

test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_CMAKE_ARGS) $(CMAKE_ARGS)
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLAINE_BENCH=ON -DVORLAINE_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(BENCH_DIR) -j $(JOBS)
	sh $(BENCH_DIR)/bench/run-bench

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(BENCH_DIR)
