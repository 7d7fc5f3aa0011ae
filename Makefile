# Two entry points: `make run` and `make test`. Both install missing Debian packages first.
JOBS ?= $(shell nproc)

.PHONY: deps build build-asan run test fuzz clean

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

run: build
	@./scripts/run

# Runs every fuzz harness for SECONDS seconds each.
SECONDS ?= 60
fuzz: deps
	@./scripts/fuzz $(SECONDS)

test: build build-asan
	ctest --preset release -j $(JOBS)
	ctest --preset asan -j $(JOBS)

clean:
	rm -rf build
