# GLIMMERWICK #13: the two commands of the README, and the helpers behind them.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Any sanitizer report fails the test that caused it.
SANITIZER_ENV = ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0

# Debian's emscripten tools need NODE_PATH; the JavaScript they make needs Node's fetch off.
WEB_ENV = NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
WEB_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps configure build run test sanitize-build fuzz bench screenshots issue web serve-web clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The magazine opens its program file and its module by name in the current folder.
run: build
	cd $(BUILD)/issue && './QZ#13.EXE'

# Every test, then every test again built with AddressSanitizer and UndefinedBehaviorSanitizer.
test: build web sanitize-build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) --label-exclude soak

sanitize-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) $(CMAKE_FLAGS) -DQZ13_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# The benchmarks, then the table of ratios against ImageMagick, libdynamite and libopenmpt.
bench: build
	@cmake --build $(BUILD) --target bench

# Each fuzz target for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=600), seeded from the built issue.
fuzz: build
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DQZ13_FUZZ=ON -DQZ13_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target qz13-fuzz-all
	scripts/fuzz $(FUZZ_BUILD) $(BUILD) $(FUZZ_SECONDS)

# The README's pictures, taken by the headless runner in issue #13.
screenshots: build
	cd $(BUILD)/issue && ./qz13-headless --snapshots $(CURDIR)/docs/screenshots $(CURDIR)/docs/screenshots.script

# Another issue, from its folder: build/issue-<folder name>/ gets its own QZ#13.EXE, QZ#13.MOD
# and qz13-headless. It is built apart from issue #13, without the tests.
issue: deps
	@test -n "$(ISSUE)" -a -d "$(ISSUE)" || { echo "usage: make issue ISSUE=<issue folder>"; exit 2; }
	@dir=$$(realpath "$(ISSUE)"); name=$$(basename "$$dir"); \
	cmake -S . -B "$(BUILD)/issue-$$name.build" $(CMAKE_FLAGS) -DQZ13_TESTS=OFF \
	  -DQZ13_ISSUE_DIR="$$dir" -DQZ13_ISSUE_OUT="$(CURDIR)/$(BUILD)/issue-$$name" >/dev/null && \
	cmake --build "$(BUILD)/issue-$$name.build" -j $(JOBS) && \
	echo "issue built in $(BUILD)/issue-$$name/"

# The site: build/web/ (build/web-<folder>/ with ISSUE=DIR). The issue is made natively as
# make build (or make issue) makes it; only the program is compiled to WebAssembly, in
# build/web.build/ against the libraries of scripts/web-deps.
web: $(if $(ISSUE),issue,build)
	@deps=$$(scripts/web-deps) && \
	if [ -n "$(ISSUE)" ]; then name=$$(basename "$$(realpath "$(ISSUE)")"); \
	  native="$(CURDIR)/$(BUILD)/issue-$$name.build"; issue="$(CURDIR)/$(BUILD)/issue-$$name"; \
	  site="$(CURDIR)/$(BUILD)/web-$$name"; \
	else native="$(CURDIR)/$(BUILD)"; issue="$(CURDIR)/$(BUILD)/issue"; site="$(CURDIR)/$(BUILD)/web"; fi; \
	$(WEB_ENV) emcmake cmake -S . -B "$$site.build" $(WEB_FLAGS) -DQZ13_WEB=ON -DQZ13_WEB_DEPS="$$deps" \
	  -DQZ13_NATIVE_BUILD="$$native" -DQZ13_ISSUE_OUT="$$issue" -DQZ13_WEB_OUT="$$site" >/dev/null && \
	$(WEB_ENV) cmake --build "$$site.build" -j $(JOBS) && \
	echo "site built in $${site#$(CURDIR)/}/"

# Serves the site on 127.0.0.1 (ISSUE=DIR for another issue's); the address is printed.
serve-web:
	@site="$(BUILD)/web$(if $(ISSUE),-$$(basename "$$(realpath "$(ISSUE)")"))"; \
	test -f "$$site/index.html" || { echo "no site in $$site: make web first"; exit 2; }; \
	node scripts/serve-web.mjs "$$site" $(PORT)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
