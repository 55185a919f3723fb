# The front door: `make run` builds and starts the game, `make test` builds
# and runs every test. Both install missing Debian packages first; `make
# install` does not (packagers build in clean roots of their own).
BUILD      ?= build
TESTBUILD  ?= build-test
WEBBUILD   ?= build-web
WEB_PORT   ?= 8224
HALL_PORT  ?= 8225
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=
ARGS       ?=
PREFIX     ?= /usr/local
DESTDIR    ?=

.PHONY: all deps build run web web-run web-test-deps hall-run test bench install uninstall clean

all: build

deps:
	@./scripts/install-deps

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_ARGS) >/dev/null

build: deps
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS)

# Only what the game itself needs is compiled, so the window opens as soon as
# the game is built; the tests, tools and benchmarks wait for `make build` or
# `make test`. Options for the game go in ARGS="--fullscreen --scale 2".
run: deps
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target qeb-tolvan
	./$(BUILD)/qeb-tolvan $(ARGS)

# The browser build: $(WEBBUILD)/index.html with qeb-tolvan.js and .wasm, by
# Debian's emscripten (whose optimising link needs its own node modules).
export NODE_PATH := /usr/share/nodejs
web: deps
	@emcmake cmake -S . -B $(WEBBUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS) >/dev/null
	@cmake --build $(WEBBUILD) -j $(JOBS)

# Serves the page on the loopback until Ctrl+C.
web-run: web
	@echo "QEB Tolvan: http://127.0.0.1:$(WEB_PORT)/  (stop the server with Ctrl+C)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEBBUILD)

# A hall on the loopback with SQLite in its data folder, serving the page
# beside its table, until Ctrl+C; the first line it prints is its address.
hall-run: web
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target qeb-tolvan-hall
	./$(BUILD)/qeb-tolvan-hall --port $(HALL_PORT) --web $(WEBBUILD) $(ARGS)

# puppeteer-core for the browser tests, as pinned in tests/web/package-lock.json.
web-test-deps:
	@if [ ! -f tests/web/node_modules/.package-lock.json ] || \
	    [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then \
	  cd tests/web && npm ci --no-audit --no-fund --loglevel=error; fi

# The tests run on a build with AddressSanitizer and UndefinedBehaviorSanitizer.
# The game and the replay driver are also built plainly in build/, where the
# real-window tests find them.
# The browser's tests (label web) run the replay scripts under node against
# $(WEBBUILD)'s driver and play the page in headless Chromium.
test: build web web-test-deps
	@cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DQEB_SANITIZE=ON -DQEB_WEB_DIR=$(abspath $(WEBBUILD)) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

# The benchmarks: the Google Benchmark suites (the tick, the drawing, the
# window composition, the score file, the sound), then the measurements of
# the real game (scripts/bench-*: the window under Xvfb, the long soak run).
bench: build web web-test-deps
	./$(BUILD)/qeb_bench
	@if [ -x $(BUILD)/qeb_sound_bench ]; then ./$(BUILD)/qeb_sound_bench; fi
	@set -e; for s in scripts/bench-*; do if [ -x "$$s" ]; then echo "== $$s"; "$$s"; fi; done

# PREFIX (default /usr/local) and DESTDIR as packagers expect them. Builds
# the game if need be, and installs no Debian package.
install:
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target qeb-tolvan
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what the last install put in place (cmake lists it in the manifest);
# give the same DESTDIR as to the install.
uninstall:
	@if [ -f $(BUILD)/install_manifest.txt ]; then \
	  sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt | tr '\n' '\0' | xargs -0 -r rm -f --; \
	  rm -f $(BUILD)/install_manifest.txt; \
	else echo "nothing to uninstall: no $(BUILD)/install_manifest.txt"; fi

clean:
	rm -rf $(BUILD) $(TESTBUILD) $(WEBBUILD)
