# GLIMMERWICK #13: the two commands of the README, and the helpers behind them.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test issue clean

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

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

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
	rm -rf $(BUILD)
