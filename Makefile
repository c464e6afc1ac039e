# make run   installs what is missing, builds, runs the change_compile checks
# make test  installs what is missing, builds and runs every test, release and sanitizer builds
# make bench installs what is missing, builds, runs the benchmarks and prints their summary
# make fuzz  builds the fuzz targets with clang and runs each for FUZZ_SECONDS (see varnel/fuzz)

JOBS ?= $(shell nproc)
# WERROR=ON turns warnings in our code into errors, as CI builds it.
WERROR ?= OFF
RELEASE := build/release
SANITIZE := build/sanitize

.PHONY: deps run test test-release test-sanitize bench configure-release configure-sanitize clean

deps:
	./scripts/install-deps

configure-release: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNEL_WERROR=$(WERROR)

configure-sanitize: deps
	cmake -S . -B $(SANITIZE) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNEL_SANITIZE=ON \
		-DVARNEL_WERROR=$(WERROR)

run: configure-release
	cmake --build $(RELEASE) -j $(JOBS) --target change_compile varnel
	$(RELEASE)/varnel/change_compile/change_compile

test-release: configure-release
	cmake --build $(RELEASE) -j $(JOBS)
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)

test-sanitize: configure-sanitize
	cmake --build $(SANITIZE) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS)

test: test-release test-sanitize

# BENCH_ARGS passes options on, e.g. BENCH_ARGS="--scale=4 --benchmark_filter=tool/".
bench: configure-release
	cmake --build $(RELEASE) -j $(JOBS) --target varnel_bench varnel
	$(RELEASE)/varnel/bench/varnel_bench $(BENCH_ARGS)

FUZZ := build/fuzz
FUZZ_SECONDS ?= 60
.PHONY: fuzz configure-fuzz

configure-fuzz: deps
	varnel/fuzz/install-deps
	cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNEL_FUZZ=ON \
		-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14

fuzz: configure-fuzz
	cmake --build $(FUZZ) -j $(JOBS) --target fuzz_targets
	varnel/fuzz/run-targets $(FUZZ) $(FUZZ_SECONDS)

clean:
	rm -rf build
