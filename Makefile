# The front door: `make run` builds and starts the game, `make test` builds
# and runs every test, `make web` builds the browser's page. Each of them
# first installs the Debian packages it needs, and only those
# (scripts/install-deps build, test or web). A plain `make` builds with what
# is there and installs no package: a package build runs it in a clean root
# of its own, and so do `make install` and `make uninstall`.
#
# Inside a Debian package build (dpkg-buildpackage sets DEB_HOST_ARCH, and
# debhelper finds this Makefile before CMakeLists.txt) nothing is ever
# installed, `make install` goes to /usr, and `make test` runs the tests of
# the plain build that need no display, network or browser.
PACKAGE_BUILD ?= $(if $(DEB_HOST_ARCH),yes,)
BUILD      ?= build
TESTBUILD  ?= build-test
WEBBUILD   ?= build-web
WEB_PORT   ?= 8224
HALL_PORT  ?= 8225
JOBS       ?= $(or $(patsubst parallel=%,%,$(filter parallel=%,$(DEB_BUILD_OPTIONS))),$(shell nproc 2>/dev/null || echo 2))
CMAKE_ARGS ?=
ARGS       ?=
PREFIX     ?= $(if $(PACKAGE_BUILD),/usr,/usr/local)
DESTDIR    ?=
# The labels of the tests that need a display (window), the browser tools and
# a network (web), or build a package themselves (package).
NEEDS_MORE  = window|web|package

.PHONY: all deps build run web web-run web-test-deps hall-run test bench install uninstall clean

all:
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS)

# What the game's own build needs; `make test` adds the rest.
deps:
	@./scripts/install-deps build

# CMake takes CFLAGS and CXXFLAGS from the environment, but not CPPFLAGS,
# where a distribution's build flags put some of theirs (_FORTIFY_SOURCE).
CONFIGURE = CFLAGS="$(strip $(CPPFLAGS) $(CFLAGS))" CXXFLAGS="$(strip $(CPPFLAGS) $(CXXFLAGS))" \
  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_ARGS) >/dev/null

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
web:
	@./scripts/install-deps web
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
# $(WEBBUILD)'s driver and play the page in headless Chromium. The package
# test (label package) builds the Debian package from a fresh copy of the
# sources and runs lintian on it.
ifeq ($(PACKAGE_BUILD),)
test:
	@./scripts/install-deps test
	@$(MAKE) --no-print-directory build web web-test-deps CMAKE_ARGS="$(TEST_CMAKE_ARGS) $(CMAKE_ARGS)"
	@cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DQEB_SANITIZE=ON -DQEB_WEB_DIR=$(abspath $(WEBBUILD)) \
	  -DQEB_TEST_PACKAGE=ON $(TEST_CMAKE_ARGS) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)
else
test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE '$(NEEDS_MORE)'
endif
# Everything is built for the tests: a missing package is then an error, not
# a part left out.
TEST_CMAKE_ARGS = -DQEB_BUILD_TESTS=ON -DQEB_BUILD_TOOLS=ON

# The benchmarks: the Google Benchmark suites (the tick, the drawing, the
# window composition, the score file, the sound), then the measurements of
# the real game (scripts/bench-*: the window under Xvfb, the long soak run).
bench:
	@./scripts/install-deps test
	@$(MAKE) --no-print-directory build web web-test-deps
	./$(BUILD)/qeb_bench
	@if [ -x $(BUILD)/qeb_sound_bench ]; then ./$(BUILD)/qeb_sound_bench; fi
	@set -e; for s in scripts/bench-*; do if [ -x "$$s" ]; then echo "== $$s"; "$$s"; fi; done

# PREFIX (default /usr/local) and DESTDIR as packagers expect them. Builds
# the game if need be (a build folder that is there keeps its settings), and
# installs no Debian package. The folders the
# install has to make are written down first (a trial install into a
# scratch folder tells which), so that the uninstall can take them away
# again, and only them.
install:
	@[ -f $(BUILD)/CMakeCache.txt ] || $(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target qeb-tolvan
	@rm -rf $(BUILD)/install-trial
	@DESTDIR="$(abspath $(BUILD))/install-trial" cmake --install $(BUILD) --prefix $(PREFIX) >/dev/null
	@cd $(BUILD)/install-trial && find . -mindepth 1 -type d | sed 's|^\.||' | \
	  while IFS= read -r d; do [ -d "$(DESTDIR)$$d" ] || printf '%s\n' "$$d"; done >>../install_dirs.txt
	@rm -rf $(BUILD)/install-trial
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what the last install put in place (cmake lists it in the manifest),
# then the folders the installs made, where they are empty; give the same
# DESTDIR as to the install.
uninstall:
	@if [ -f $(BUILD)/install_manifest.txt ]; then \
	  sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt | tr '\n' '\0' | xargs -0 -r rm -f --; \
	  rm -f $(BUILD)/install_manifest.txt; \
	  if [ -f $(BUILD)/install_dirs.txt ]; then \
	    sort -ru $(BUILD)/install_dirs.txt | while IFS= read -r d; do rmdir -- "$(DESTDIR)$$d" 2>/dev/null || :; done; \
	    rm -f $(BUILD)/install_dirs.txt; \
	  fi; \
	else echo "nothing to uninstall: no $(BUILD)/install_manifest.txt"; fi

clean:
	rm -rf $(BUILD) $(TESTBUILD) $(WEBBUILD)
