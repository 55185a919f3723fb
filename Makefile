# The front door: `make run` builds and starts the game, `make test` builds
# and runs every test. Both install missing Debian packages first.
BUILD      ?= build
TESTBUILD  ?= build-test
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=
PREFIX     ?= /usr/local
DESTDIR    ?=

.PHONY: all deps build run test bench install uninstall clean

all: build

deps:
	@./scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/qeb-tolvan

# The tests run on a build with AddressSanitizer and UndefinedBehaviorSanitizer.
# The game and the replay driver are also built plainly in build/, where the
# real-window tests find them.
test: build
	@cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DQEB_SANITIZE=ON -DQEB_GAME_DIR=$(CURDIR)/$(BUILD) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@if [ -x $(BUILD)/qeb_bench ]; then ./$(BUILD)/qeb_bench; fi
	@for s in scripts/bench-*; do [ -x "$$s" ] && "$$s" || true; done

install: build
	cmake --install $(BUILD) --prefix $(PREFIX) $(if $(DESTDIR),,)
	
uninstall:
	@if [ -f $(BUILD)/install_manifest.txt ]; then xargs -r rm -f < $(BUILD)/install_manifest.txt; fi

clean:
	rm -rf $(BUILD) $(TESTBUILD)
