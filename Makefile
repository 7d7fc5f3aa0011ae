# Two entry points: `make run` and `make test`. Both install missing Debian packages first.
JOBS ?= $(shell nproc)

.PHONY: deps build build-asan run test fuzz install deb clean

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

# Installs the programs, the desktop entry, icons, metainfo and man pages below
# PREFIX (DESTDIR, when set, is put in front, as packagers expect).
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix $(PREFIX)

# A Debian package of the release build in build/deb/ (install it with dpkg -i).
deb: build
	cd build/release && cpack -G DEB -B $(CURDIR)/build/deb
	@ls build/deb/*.deb

clean:
	rm -rf build
