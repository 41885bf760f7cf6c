# Orvane: `make run` starts the application, `make test` runs every test suite.
# Both install what is missing first (scripts/setup is idempotent).

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_BUILD_TYPE ?= RelWithDebInfo

.PHONY: all setup build native web run test test-native test-web test-e2e bench clean

all: build

setup:
	@bash scripts/setup

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(CMAKE_BUILD_TYPE)

native: setup $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The web UI is rebuilt only when one of its files changed since the last build.
WEB_SOURCES := $(shell find web -path web/node_modules -prune -o -type f -print 2>/dev/null)
WEB_STAMP := $(BUILD_DIR)/bin/web-dist/index.html

web: setup $(WEB_STAMP)

$(WEB_STAMP): $(WEB_SOURCES)
	cd web && npm run --silent build
	@touch $@

build: native web

run: build
	@bash scripts/run

test: build test-native test-web test-e2e

test-native:
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-web:
	cd web && npx vitest run

test-e2e:
	cd e2e && npx playwright test

bench: build
	@bash bench/run

clean:
	rm -rf $(BUILD_DIR)
