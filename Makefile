# GLIMMERWICK #13: the two commands of the README, and the helpers behind them.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Any sanitizer report fails the test that caused it.
SANITIZER_ENV = ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0

.PHONY: all deps configure build run test sanitize-build tsan-build fuzz bench screenshots issue clean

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

# Every test, then every test again built with AddressSanitizer and UndefinedBehaviorSanitizer,
# then the tests of other threads (their names say Thread) built with ThreadSanitizer.
test: build sanitize-build tsan-build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) --label-exclude soak
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -R Thread --no-tests=error

sanitize-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) $(CMAKE_FLAGS) -DQZ13_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# Only the two test programs that hold the thread tests: the audio thread against the main flow,
# the terminal's reader.
tsan-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) $(CMAKE_FLAGS) -DQZ13_TSAN=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target qz13-test-machine qz13-test-host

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

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
