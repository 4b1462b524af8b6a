# GLIMMERWICK #13: the two commands of the README, and the helpers behind them.
SHELL := /bin/bash
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# What running needs: the program file with the issue packed at its end and its music; the tools
# that make the issue come with it.
RUN_TARGETS = qz13_program_13
# cmake --build as if started from a shell, so that the make inside it does not announce every
# directory it enters.
CMAKE_BUILD = env -u MAKEFLAGS -u MAKELEVEL cmake --build
# Any sanitizer report fails the test that caused it.
SANITIZER_ENV = ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0

# Debian's emscripten tools need NODE_PATH; the JavaScript they make needs Node's fetch off.
WEB_ENV = NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
WEB_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps web-packages test-deps configure configure-tests build build-tests run test \
	sanitize-build tsan-build fuzz bench screenshots issue web serve-web package clean

all: build

# The packages: what building and running need, and what the tests, benchmarks and fuzzing add.
deps:
	@scripts/install-deps
web-packages:
	@scripts/install-deps --web
test-deps:
	@scripts/install-deps --tests

# The build folder, without the tests unless it has them already (make test adds them).
CONFIGURE = cmake -S . -B $(BUILD) $(CMAKE_FLAGS) \
	$(if $(wildcard $(BUILD)/CMakeCache.txt),,-DQZ13_TESTS=OFF) >/dev/null
configure: deps
	@$(CONFIGURE)
configure-tests: test-deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DQZ13_TESTS=ON >/dev/null

# Everything the build folder is configured for.
build: configure
	@$(CMAKE_BUILD) $(BUILD) -j $(JOBS)
build-tests: configure-tests
	@$(CMAKE_BUILD) $(BUILD) -j $(JOBS)

# Only what running needs, a line per step; the whole build log goes to $(BUILD)/run.log.
# The magazine opens its program file and its module by name in the current folder.
run:
	@echo "==> the packages that building and running need (scripts/install-deps)"
	@scripts/install-deps
	@echo "==> configuring $(BUILD)/"
	@$(CONFIGURE)
	@echo "==> building the magazine and issue #13 in $(BUILD)/ (the log: $(BUILD)/run.log)"
	@set -o pipefail; $(CMAKE_BUILD) $(BUILD) -j $(JOBS) --target $(RUN_TARGETS) 2>&1 \
	  | tee $(BUILD)/run.log \
	  | { grep --line-buffered -E -v '(Building|Linking) C|Built target|Scanning dependencies|Consolidate compiler' \
	      || true; } \
	  || { echo "==> the build failed; the whole log is $(BUILD)/run.log"; exit 1; }
	@echo "==> starting QZ#13.EXE in $(BUILD)/issue/"
	@cd $(BUILD)/issue && './QZ#13.EXE'

# Every test (the site's too, so make web first), then every test again built with
# AddressSanitizer and UndefinedBehaviorSanitizer but for the soak run (long) and the package's (it
# checks the packaging, not the code), where each fuzz target also runs for a few thousand
# inputs, then the tests of other threads (their names say Thread) built with ThreadSanitizer.
test: build-tests web sanitize-build tsan-build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) \
	  --label-exclude '^(soak|package)$$'
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -R Thread --no-tests=error

# The sanitizer build is clang's, with libFuzzer's coverage: it holds the fuzz targets too.
SANITIZE_CONFIGURE = CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) $(CMAKE_FLAGS) \
	-DQZ13_TESTS=ON -DQZ13_SANITIZE=ON -DQZ13_FUZZ=ON >/dev/null
sanitize-build: test-deps
	@$(SANITIZE_CONFIGURE)
	@$(CMAKE_BUILD) $(SANITIZE_BUILD) -j $(JOBS)

# Only the two test programs that hold the thread tests: the player's audio thread against the
# main flow (platform), and the SDL host's audio callback and terminal reader (host).
tsan-build: test-deps
	@CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) $(CMAKE_FLAGS) -DQZ13_TESTS=ON \
	  -DQZ13_TSAN=ON >/dev/null
	@$(CMAKE_BUILD) $(TSAN_BUILD) -j $(JOBS) --target qz13-test-platform qz13-test-host

# The benchmarks, then the table of ratios against ImageMagick, libdynamite and libopenmpt, then
# the site against js-dos in Chromium.
bench: configure-tests web
	@$(CMAKE_BUILD) $(BUILD) -j $(JOBS) --target bench

# Each fuzz target for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=600), seeded from issue #13 and the
# test issue, in the sanitizer build; at the end, each one's runs a second.
fuzz: test-deps
	@$(SANITIZE_CONFIGURE)
	@$(CMAKE_BUILD) $(SANITIZE_BUILD) -j $(JOBS) --target qz13-fuzz-all
	scripts/fuzz $(SANITIZE_BUILD) $(FUZZ_SECONDS)

# The README's pictures, taken by the headless runner in issue #13.
screenshots: build
	cd $(BUILD)/issue && ./qz13-headless --snapshots $(CURDIR)/docs/screenshots $(CURDIR)/docs/screenshots.script

# The Debian package, $(BUILD)/glimmerwick13_<version>_<arch>.deb, made by CPack from the build
# (packaging/); the tools it takes (dpkg-shlibdeps, file) come with the tests' set.
package: test-deps
	@$(CONFIGURE)
	@$(CMAKE_BUILD) $(BUILD) -j $(JOBS) --target package

# Another issue, from its folder: build/issue-<folder name>/ gets its own QZ#13.EXE, QZ#13.MOD
# and qz13-headless. It is built apart from issue #13, without the tests.
issue: deps
	@test -n "$(ISSUE)" -a -d "$(ISSUE)" || { echo "usage: make issue ISSUE=<issue folder>"; exit 2; }
	@dir=$$(realpath "$(ISSUE)"); name=$$(basename "$$dir"); \
	cmake -S . -B "$(BUILD)/issue-$$name.build" $(CMAKE_FLAGS) -DQZ13_TESTS=OFF \
	  -DQZ13_ISSUE_DIR="$$dir" -DQZ13_ISSUE_OUT="$(CURDIR)/$(BUILD)/issue-$$name" >/dev/null && \
	$(CMAKE_BUILD) "$(BUILD)/issue-$$name.build" -j $(JOBS) && \
	echo "issue built in $(BUILD)/issue-$$name/"

# The site: build/web/ (build/web-<folder>/ with ISSUE=DIR). The issue is made natively as
# make build (or make issue) makes it; only the program is compiled to WebAssembly, in
# build/web.build/ against the libraries of scripts/web-deps.
web: web-packages $(if $(ISSUE),issue,build)
	@deps=$$(scripts/web-deps) && \
	if [ -n "$(ISSUE)" ]; then name=$$(basename "$$(realpath "$(ISSUE)")"); \
	  native="$(CURDIR)/$(BUILD)/issue-$$name.build"; issue="$(CURDIR)/$(BUILD)/issue-$$name"; \
	  site="$(CURDIR)/$(BUILD)/web-$$name"; \
	else native="$(CURDIR)/$(BUILD)"; issue="$(CURDIR)/$(BUILD)/issue"; site="$(CURDIR)/$(BUILD)/web"; fi; \
	$(WEB_ENV) emcmake cmake -S . -B "$$site.build" $(WEB_FLAGS) -DQZ13_WEB=ON -DQZ13_WEB_DEPS="$$deps" \
	  -DQZ13_NATIVE_BUILD="$$native" -DQZ13_ISSUE_OUT="$$issue" -DQZ13_WEB_OUT="$$site" >/dev/null && \
	$(WEB_ENV) $(CMAKE_BUILD) "$$site.build" -j $(JOBS) && \
	echo "site built in $${site#$(CURDIR)/}/"

# Serves the site on 127.0.0.1 (ISSUE=DIR for another issue's, PORT=N for a fixed port); the
# address is printed.
serve-web:
	@site="$(BUILD)/web$(if $(ISSUE),-$$(basename "$$(realpath "$(ISSUE)")"))"; \
	test -f "$$site/index.html" || { echo "no site in $$site: make web first"; exit 2; }; \
	node scripts/serve-web.mjs "$$site" $(PORT)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD)
