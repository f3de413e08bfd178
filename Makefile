# make run   builds vorn and starts the interactive prompt
# make test  builds everything and runs every test, also under the sanitizers
JOBS ?= $(shell nproc)

.PHONY: run test build build-asan setup bench clean

setup:
	@sh tools/setup.sh

build: setup
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@ninja -C build

build-asan: setup
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON >/dev/null
	@ninja -C build-asan

run: build
	@./build/vorn

test: build build-asan
	@cd build && ctest -j$(JOBS) --output-on-failure
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest -j$(JOBS) --output-on-failure

bench: setup
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_BENCH=ON >/dev/null
	@ninja -C build-bench
	@for b in build-bench/bench/*_bench; do [ -x "$$b" ] && "$$b"; done; \
	 for s in bench/*.sh; do [ -f "$$s" ] && sh "$$s" build-bench/vorn; done; true

clean:
	rm -rf build build-asan build-bench
