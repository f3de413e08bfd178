# make run        builds vorn and starts the interactive prompt
# make test       builds everything and runs every test, also under the sanitizers
# make install    installs vorn, its man page and its help under PREFIX
# make uninstall  removes them again (give the same PREFIX)
# make fuzz       builds the fuzz targets (clang) and runs each for a short time
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
prefix := $(DESTDIR)$(abspath $(PREFIX))

.PHONY: run test build build-asan configure program setup bench bench-peers fuzz install uninstall clean

setup:
	@sh tools/setup.sh

configure: setup
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@ninja -C build

# The program alone, without the tests.
program: configure
	@ninja -C build vorn

build-asan: setup
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON >/dev/null
	@ninja -C build-asan

# The help script from the source tree, unless HELPF names another.
run: program
	@HELPF="$${HELPF:-$(CURDIR)/help/helpf.s}" ./build/vorn

test: build build-asan
	@cd build && ctest -j$(JOBS) --output-on-failure
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest -j$(JOBS) --output-on-failure

# The install rules live in CMakeLists.txt; uninstall removes the same files.
install: program
	@DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(abspath $(PREFIX))"

uninstall:
	rm -f "$(prefix)/bin/vorn" "$(prefix)/share/man/man1/vorn.1" "$(prefix)/share/vorn/help/helpf.s"
	@rmdir "$(prefix)/share/vorn/help" "$(prefix)/share/vorn" 2>/dev/null || true

bench: setup
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_BENCH=ON >/dev/null
	@ninja -C build-bench
	@for b in build-bench/bench/*_bench; do [ -x "$$b" ] && "$$b"; done; \
	 for s in bench/*.sh; do [ -f "$$s" ] && sh "$$s" build-bench/vorn; done; true

# VORN against dash, bash, busybox sh, tclsh, Regina and Lua on six workloads
# (installs the peers when missing); RUNS sets the runs per figure.
RUNS ?= 7
bench-peers: setup
	@sh bench/peers/setup.sh
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_BENCH=ON >/dev/null
	@ninja -C build-bench vorn
	@python3 bench/peers/run.py --runs $(RUNS) build-bench/vorn

FUZZ_SECONDS ?= 20
fuzz: build-asan
	@sh tools/setup.sh fuzz
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_COMPILER=clang++ \
		-DVORN_FUZZ=ON -DVORN_TESTS=OFF >/dev/null
	@ninja -C build-fuzz
	@sh fuzz/run.sh build-fuzz $(FUZZ_SECONDS)
	@python3 fuzz/script_fuzzer.py --vorn build-asan/vorn --seconds $(FUZZ_SECONDS) \
		--out build-fuzz/script-fuzz

clean:
	rm -rf build build-asan build-bench build-fuzz
