# Two commands do all the set-up on a fresh Debian 12 machine:
#   make run    installs what is missing, builds, opens the window
#   make test   the same set-up, then the whole test suite through ctest

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
# Line tables give a backtrace its files and lines, and compile about a quarter faster than full
# debug information; DEBUG_INFO=-g brings the variables back for a debugger.
DEBUG_INFO ?= -g1
DEBUG_FLAGS = -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG" -DCMAKE_CXX_FLAGS_DEBUG="$(DEBUG_INFO)"
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian's qt6-charts-dev needs the OpenGL module's CMake files without depending on them; the
# command line's tests make a comma locale from the sources in locales; the handout's tests read
# its PDF files with poppler-utils (pdffonts, pdftotext) and qpdf.
PACKAGES := cmake g++ make libgtest-dev libbenchmark-dev libboost-dev libmpfr-dev libfmt-dev libstb-dev \
            qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev \
            fonts-ipafont-gothic fonts-ipafont-mincho xvfb xauth desktop-file-utils appstream man-db mandoc \
            locales poppler-utils qpdf
FUZZ_PACKAGES := clang libclang-rt-14-dev
BENCH_PACKAGES := hyperfine
# The embedded pairs beside SciPy's solve_ivp (bench-adaptive only).
ADAPTIVE_BENCH_PACKAGES := python3-scipy
# The Debian package: dpkg-shlibdeps and dpkg-buildflags, the checks that judge it, and xwininfo to
# see the installed program's window.
PACKAGE_PACKAGES := dpkg-dev lintian devscripts mandoc x11-utils
PACKAGE_DIR ?= build-package
# The ARM64 cross build: compiler, emulator, GoogleTest's sources, Boost's and stb's headers. Its C
# library lacks the character-set converters; Debian's own arm64 libc6 (multiarch) has them.
ARM64_PACKAGES := cmake g++-aarch64-linux-gnu qemu-user googletest libboost-dev libstb-dev
ARM64_BUILD_DIR ?= build-arm64
# Under the sanitizers the random tests take a tenth of their samples (the plain suite takes them
# all): what the sanitizers look for shows on every path, not on rare values.
SANITIZE_SAMPLE_DIVISOR ?= 10
# The random tests take a tenth of their samples under the emulator; every fixed case stays.
ARM64_SAMPLE_DIVISOR ?= 10
FUZZ_SECONDS ?= 60
# FUZZ_RUNS=N bounds each target by its number of inputs instead of its time.
FUZZ_RUNS ?=
# Longer inputs add no case the readers treat differently, but slow the grammar checks tenfold.
FUZZ_MAX_LEN ?= 256
FUZZ_LIMIT = -max_len=$(FUZZ_MAX_LEN) $(if $(FUZZ_RUNS),-runs=$(FUZZ_RUNS),-max_total_time=$(FUZZ_SECONDS))
FUZZ_TARGETS := integer_reader float_reader formatter worksheet extended_routes expression tableau
# The browser edition: building it, then testing it in a headless Chromium.
# GoogleTest's sources build the expression tables for Node.js (test-web).
WEB_PACKAGES := cmake make g++ libfmt-dev libboost-dev libstb-dev emscripten esbuild python3 python3-fonttools \
                python3-brotli fonts-ipafont-gothic fonts-ipafont-mincho librsvg2-bin googletest
WEB_TEST_PACKAGES := chromium chromium-driver python3-selenium python3-pil
WEB_DIR ?= build-web
WEB_PORT ?= 8012
# Debian's Python, which has the packages above (another python3 may come first on the PATH).
PYTHON3 := /usr/bin/python3
# emcc runs its tools with the first node on the PATH, which needs Debian's modules.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

.PHONY: all deps install-missing configure build run test bench test-sanitize test-soft \
        arm64-deps test-arm64 fuzz clean web web-serve test-web bench-web package bench-adaptive

all: build

deps:
	@$(MAKE) --no-print-directory install-missing WANTED="$(PACKAGES)"

install-missing:
	@missing=""; \
	for p in $(WANTED); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

# The developer's build has the benchmarks too, so that they keep building; a plain cmake has none.
configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(DEBUG_FLAGS) -DODESTEP_BENCHMARKS=ON

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY$$QT_QPA_PLATFORM" ]; then \
	  echo "odestep is built, but there is no display to open its window on (DISPLAY is unset)."; \
	else ./$(BUILD_DIR)/window/odestep; fi

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@$(MAKE) --no-print-directory install-missing WANTED="$(BENCH_PACKAGES)"
	@# The listing benchmark needs a real display; its script gives it one.
	@for b in $(BUILD_DIR)/bench/*_bench; do \
	  case "$$b" in *listing_bench) ;; *) [ -x "$$b" ] && "$$b" ;; esac; \
	done
	BUILD_DIR=$(BUILD_DIR) sh bench/command_line_bench.sh
	BUILD_DIR=$(BUILD_DIR) sh bench/listing_bench.sh

# dopri5 and bs23 against SciPy's RK45 and RK23: evaluations of f and end errors, side by side.
bench-adaptive: build
	@$(MAKE) --no-print-directory install-missing WANTED="$(ADAPTIVE_BENCH_PACKAGES)"
	$(PYTHON3) bench/adaptive_against_scipy.py $(BUILD_DIR)/window/odestep

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug $(DEBUG_FLAGS) -DODESTEP_SANITIZE=ON \
	  -DODESTEP_BENCHMARKS=OFF
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  QTEST_FUNCTION_TIMEOUT=900000 ODESTEP_RANDOM_SAMPLE_DIVISOR=$(SANITIZE_SAMPLE_DIVISOR) \
	  ctest --output-on-failure -j $(JOBS)

# The core's suite with the extended format computed in software, as on processors without the
# x87 format, on this one.
test-soft: deps
	cmake -S . -B build-soft -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(DEBUG_FLAGS) -DODESTEP_SOFT_EXTENDED=ON \
	  -DODESTEP_WITH_QT=OFF
	cmake --build build-soft -j $(JOBS)
	cd build-soft && ctest --output-on-failure -j $(JOBS)

arm64-deps:
	@$(MAKE) --no-print-directory install-missing WANTED="$(ARM64_PACKAGES)"
	@if ! dpkg-query -W -f='$${Status}' libc6:arm64 2>/dev/null | grep -q 'install ok installed'; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: libc6:arm64"; \
	    version=$$(dpkg-query -W -f='$${Version}' libc6:$$(dpkg --print-architecture)); \
	    dpkg --add-architecture arm64 && apt-get update -qq && \
	    { DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "libc6:arm64=$$version" || \
	      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends libc6:arm64; }; \
	  else \
	    echo "Missing libc6:arm64. Run:"; \
	    echo "  sudo dpkg --add-architecture arm64 && sudo apt-get update && sudo apt-get install -y libc6:arm64"; \
	    exit 1; \
	  fi; \
	fi

# The core and its suite cross-built for 64-bit ARM (no window, no benchmarks), run under qemu.
test-arm64: arm64-deps
	cmake -S . -B $(ARM64_BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(DEBUG_FLAGS) \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake \
	  -DODESTEP_WITH_QT=OFF -DODESTEP_BENCHMARKS=OFF -DODESTEP_GTEST_SOURCE_DIR=/usr/src/googletest
	cmake --build $(ARM64_BUILD_DIR) -j $(JOBS)
	cd $(ARM64_BUILD_DIR) && ODESTEP_RANDOM_SAMPLE_DIVISOR=$(ARM64_SAMPLE_DIVISOR) \
	  ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS (or FUZZ_RUNS inputs); new inputs go to build-fuzz/corpus/,
# the kept corpus in tests/fuzz/corpus/ is the seed.
fuzz:
	@$(MAKE) --no-print-directory install-missing WANTED="$(PACKAGES) $(FUZZ_PACKAGES)"
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DODESTEP_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$t; \
	  echo "== $$t"; \
	  ./build-fuzz/tests/fuzz/$${t}_fuzz $(FUZZ_LIMIT) -print_final_stats=1 \
	    build-fuzz/corpus/$$t tests/fuzz/corpus/$$t > build-fuzz/$$t.log 2>&1; status=$$?; \
	  grep -E 'stat::number_of_executed_units' build-fuzz/$$t.log; \
	  if [ $$status -ne 0 ]; then tail -n 40 build-fuzz/$$t.log; exit 1; fi; \
	done

# The static site in $(WEB_DIR)/site: the page and its scripts (bundled by esbuild), the worksheet
# as WebAssembly, the fonts, the chart library from npm (pinned by web/package-lock.json, with the
# type checker make test-web uses; npm from Debian where there is none).
web:
	@$(MAKE) --no-print-directory install-missing WANTED="$(WEB_PACKAGES)"
	@command -v npm >/dev/null || $(MAKE) --no-print-directory install-missing WANTED=npm
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DODESTEP_PYTHON=$(PYTHON3)
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_DIR) -j $(JOBS)

web-serve: web
	$(PYTHON3) web/serve_site.py $(WEB_DIR)/site $(WEB_PORT)

# A port that cannot be served is found before anything is built, and said in one line. A failed
# recipe would make make add a line of its own and end with 2; a question (-q) about a target
# that is out of date ends with 1 and says nothing more, so the question is what make is left.
ifneq ($(filter web-serve,$(MAKECMDGOALS)),)
ifneq ($(shell $(PYTHON3) web/serve_site.py --check-port '$(WEB_PORT)' || echo refused),)
MAKEFLAGS += -q
endif
endif

# The expression tables run as WebAssembly by Node.js; the page's scripts' types checked and
# their pure parts run by Node's test runner; then sessions typed and clicked in a headless
# Chromium, each compared with the command line's.
test-web: build web
	@$(MAKE) --no-print-directory install-missing WANTED="$(WEB_TEST_PACKAGES)"
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_DIR) -j $(JOBS) --target expression_tests_web page_types
	node $(WEB_DIR)/web/expression_tests_web.js
	node --test tests/web/*_test.mjs
	$(PYTHON3) tests/web/page_test.py --site $(WEB_DIR)/site --cli $(BUILD_DIR)/window/odestep \
	  --jobs $(JOBS)

bench-web: web
	@$(MAKE) --no-print-directory install-missing WANTED="$(WEB_TEST_PACKAGES)"
	$(PYTHON3) bench/web_bench.py --site $(WEB_DIR)/site

# The Debian package in $(PACKAGE_DIR)/, built with Debian's hardening flags; lintian,
# hardening-check and mandoc must find nothing, and the installed program must open its window.
package: deps
	@$(MAKE) --no-print-directory install-missing WANTED="$(PACKAGE_PACKAGES)"
	PACKAGE_DIR=$(PACKAGE_DIR) tools/package.sh

# Everything the targets above make: their build folders, the inputs a fuzz finding leaves in
# the working directory, and Python's caches beside the browser edition's scripts.
clean:
	rm -rf $(BUILD_DIR) build-sanitize build-soft $(ARM64_BUILD_DIR) build-fuzz $(WEB_DIR) \
	  $(PACKAGE_DIR) web/__pycache__ tests/web/__pycache__
	rm -f crash-* leak-* timeout-* oom-* slow-unit-*
