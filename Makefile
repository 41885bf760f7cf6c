# Orvane: `make run` starts the application, `make test` runs every test suite.
# Both install what is missing first (scripts/setup is idempotent).

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_BUILD_TYPE ?= RelWithDebInfo

.PHONY: all setup build native web run test test-native test-web test-e2e test-package bench clean package release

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

test: build test-native test-web test-e2e test-package

test-native:
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-web:
	cd web && npx vitest run

test-e2e:
	cd e2e && npx playwright test

# Linux packages from a Release build of their own: dist/orvane-<version>-linux-<machine>.tar.gz
# and dist/orvane_<version>_<arch>.deb. The version is CMake's project version.
RELEASE_BUILD_DIR ?= build-release
DIST_DIR ?= dist
COMPILER_LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# The release channel the packaged shell is built with (none when empty; `make release` sets it).
# A package never trusts a test certificate authority.
ORVANE_UPDATE_ENDPOINT ?=
ORVANE_UPDATE_PUBKEY ?=

package: setup
	cmake -S . -B $(RELEASE_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release $(COMPILER_LAUNCHER) \
	  -DORVANE_UPDATE_ENDPOINT="$(ORVANE_UPDATE_ENDPOINT)" -DORVANE_UPDATE_PUBKEY="$(ORVANE_UPDATE_PUBKEY)" \
	  -DORVANE_UPDATE_EXTRA_CA=""
	cmake --build $(RELEASE_BUILD_DIR) -j $(JOBS) --target orvane desktop-api
	cd web && npx tsc --noEmit -p . && npx vite build --logLevel warn --emptyOutDir --outDir $(abspath $(RELEASE_BUILD_DIR))/web-dist
	bash packaging/build-packages.sh $(RELEASE_BUILD_DIR) $(RELEASE_BUILD_DIR)/web-dist $(DIST_DIR)

# Packages whose shell reads ORVANE_RELEASE_URL/latest.json and trusts the signing key, both
# signed, and dist/latest.json. Needs ORVANE_SIGNING_KEY (a minisign secret key file, never in
# the repository) and ORVANE_RELEASE_URL (the HTTPS folder the files are published in).
release:
	@python3 packaging/release.py check
	@set -e; endpoint=$$(python3 packaging/release.py endpoint); pubkey=$$(python3 packaging/release.py pubkey); \
	  $(MAKE) package ORVANE_UPDATE_ENDPOINT="$$endpoint" ORVANE_UPDATE_PUBKEY="$$pubkey"; \
	  python3 packaging/release.py sign --dist $(DIST_DIR) --version-file $(RELEASE_BUILD_DIR)/bin/VERSION \
	    --changelog CHANGELOG.md --pubkey "$$pubkey"

# Installs the packages in a minimal Debian 12 root and runs them there. They are made from the
# main build (stripped like release packages), so `make test` does not compile everything twice;
# `make package` alone makes the Release build that is shipped.
TEST_DIST_DIR ?= $(BUILD_DIR)/dist-test
test-package: build
	bash packaging/build-packages.sh $(BUILD_DIR) $(BUILD_DIR)/bin/web-dist $(TEST_DIST_DIR)
	bash packaging/test/test-package.sh $(TEST_DIST_DIR) $(BUILD_DIR)/package-test-cache

bench: build
	@bash bench/run

clean:
	rm -rf $(BUILD_DIR) $(RELEASE_BUILD_DIR) $(DIST_DIR)
