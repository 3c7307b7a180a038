# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

RELEASE_BUILD ?= build-release

.PHONY: all run test packages test-release test-sanitize release bench fuzz format clean install dist

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: all
	./$(BUILD)/quendrel64

# Every test twice: on the release programs, then on a build with the
# address and undefined-behaviour sanitizers. The programs alone need only a
# compiler and CMake; the tests need a few Debian packages more, which
# `packages` installs when it runs as root (otherwise it names them).
test: packages
	@$(MAKE) --no-print-directory test-release
	@$(MAKE) --no-print-directory test-sanitize

packages:
	@tools/ensure-packages.sh

test-release: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Release -DQUENDREL_SANITIZE=ON >/dev/null
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

# Speed and the slow checks, for each build: the search bench (its node total
# is the build's signature), the deep perft counts, the evaluation speed and a
# long run of the protocol fuzz test; then the self-play match. Stops at the
# first failure.
FUZZ_LINES ?= 20000

bench: release
	@set -e; for bits in 64 32; do \
	  tool=./$(RELEASE_BUILD)/quendrel$$bits-tool; \
	  echo "== quendrel$$bits bench"; \
	    tests/bench/check_bench.sh $$tool tests/bench/bench$$bits-depth11.txt 11; \
	  echo "== quendrel$$bits perft-suite"; $$tool perft-suite; \
	  echo "== quendrel$$bits evalspeed"; $$tool evalspeed; \
	  echo "== quendrel$$bits fuzz ($(FUZZ_LINES) lines)"; \
	  QUENDREL_FUZZ_LINES=$(FUZZ_LINES) QUENDREL_ENGINE=./$(RELEASE_BUILD)/quendrel$$bits \
	    QUENDREL_TOOL=$$tool QUENDREL_BITS=$$bits \
	    ./$(RELEASE_BUILD)/protocol_tests --gtest_filter='Fuzz*'; \
	done
	$(MAKE) --no-print-directory selfplay-on SELFPLAY_BUILD=$(RELEASE_BUILD)

# The programs to hand out, in $(RELEASE_BUILD) under the usual names: built
# with instrumentation, trained on the bench of both variants, then rebuilt
# from that profile with link-time optimisation. The search stays the same
# search: the bench signature of the trained programs is checked at the end.
RELEASE_PROGRAMS := quendrel64 quendrel32 quendrel64-tool quendrel32-tool protocol_tests
TRAIN_DEPTH ?= 9

RELEASE_CMAKE_FLAGS ?=

release:
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUENDREL_PGO=generate \
	  $(RELEASE_CMAKE_FLAGS) >/dev/null
	cmake --build $(RELEASE_BUILD) -j $(JOBS) --target quendrel64-tool quendrel32-tool
	find $(RELEASE_BUILD) -name '*.gcda' -delete
	./$(RELEASE_BUILD)/quendrel64-tool bench $(TRAIN_DEPTH) >/dev/null
	./$(RELEASE_BUILD)/quendrel32-tool bench $(TRAIN_DEPTH) >/dev/null
	cmake -S . -B $(RELEASE_BUILD) -DQUENDREL_PGO=use >/dev/null
	cmake --build $(RELEASE_BUILD) -j $(JOBS) --target $(RELEASE_PROGRAMS)
	@for bits in 64 32; do tests/bench/check_bench.sh ./$(RELEASE_BUILD)/quendrel$$bits-tool \
	  tests/bench/bench$$bits-depth9.txt 9; done

# Engine against engine at fast clocks, refereed by chess.js (needs Node.js;
# the first run installs the pinned chess.js from the npm registry): the
# main match, then the clocks that leave least to spare, a repeating control
# and a small increment. No move may overrun its clock by any margin.
.PHONY: selfplay
SELFPLAY_GAMES ?= 20
SELFPLAY_TC ?= 2+0.05
SELFPLAY_SHORT_GAMES ?= 20
SELFPLAY_SHORT_TCS ?= 40/2 1+0.01
selfplay: all
	$(MAKE) --no-print-directory selfplay-on SELFPLAY_BUILD=$(BUILD)

.PHONY: selfplay-on
selfplay-on:
	cd tests/selfplay && { [ -d node_modules ] || npm ci --no-audit --no-fund; }
	node tests/selfplay/match.mjs --build $(SELFPLAY_BUILD) --games $(SELFPLAY_GAMES) --tc $(SELFPLAY_TC) \
		--margin 0 --fail-on-time-loss
	set -e; for tc in $(SELFPLAY_SHORT_TCS); do \
	  node tests/selfplay/match.mjs --build $(SELFPLAY_BUILD) --games $(SELFPLAY_SHORT_GAMES) --tc $$tc \
	    --margin 0 --fail-on-time-loss; \
	done

# A short run of every coverage-guided fuzzer (clang and libFuzzer), both
# variants, from the seeds in tests/fuzz/corpus; what they learn stays in
# $(FUZZ_BUILD)/corpus, and an input that fails is written to $(FUZZ_BUILD)/.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
FUZZERS := position dispatch go_words

fuzz:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUENDREL_LIBFUZZER=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	set -e; for fuzzer in $(FUZZERS); do for bits in 64 32; do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$fuzzer$$bits; \
	  ./$(FUZZ_BUILD)/fuzz_$$fuzzer$$bits -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ \
	    $(FUZZ_BUILD)/corpus/$$fuzzer$$bits tests/fuzz/corpus/$$fuzzer; \
	done; done

# The two programs and the manual page under $(DESTDIR)$(PREFIX).
PREFIX ?= /usr/local
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The release archive dist/quendrel-VERSION.tar.gz (and .zip): the Linux
# programs of make release, linked statically, the Windows executables when the mingw-w64
# cross compilers are there (WINDOWS=no leaves them out), the README and the
# manual page.
DIST_BUILD ?= build-dist
WINDOWS_BUILD ?= build-windows
WINDOWS ?= yes
MINGW := x86_64-w64-mingw32-g++-posix i686-w64-mingw32-g++-posix
dist:
	$(MAKE) --no-print-directory release RELEASE_BUILD=$(DIST_BUILD) \
	  RELEASE_CMAKE_FLAGS=-DCMAKE_EXE_LINKER_FLAGS=-static \
	  RELEASE_PROGRAMS="quendrel64 quendrel32 quendrel64-tool quendrel32-tool"
	@if [ "$(WINDOWS)" = no ]; then \
	  echo "make dist: WINDOWS=no, so the archive has no Windows executables"; \
	  tools/make-dist.sh $(DIST_BUILD) "" dist; \
	elif (for c in $(MINGW); do command -v $$c >/dev/null || exit 1; done); then \
	  $(MAKE) --no-print-directory windows && tools/make-dist.sh $(DIST_BUILD) $(WINDOWS_BUILD) dist; \
	else \
	  echo "make dist: no mingw-w64 cross compilers ($(MINGW)), so the archive has no Windows executables;"; \
	  echo "  to add them: apt-get install g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix"; \
	  tools/make-dist.sh $(DIST_BUILD) "" dist; \
	fi

# The Windows console programs, cross-built with Debian's mingw-w64 into
# $(WINDOWS_BUILD)/: quendrel64.exe, quendrel32.exe and their tools. Each word
# size has its own build tree below it. Where wine is installed they are
# profile-guided like make release, trained under wine.
MINGW_PACKAGES := g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
.PHONY: windows test-windows

windows:
	@command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v i686-w64-mingw32-g++-posix >/dev/null || \
	  { echo "make windows needs Debian's mingw-w64: apt-get install $(MINGW_PACKAGES)"; exit 1; }
	tools/windows-programs.sh $(WINDOWS_BUILD) $(JOBS) $(TRAIN_DEPTH)

# The protocol tests, the tool's tests and the bench signature against the
# four executables under wine (it installs nothing; it says what is missing).
test-windows: all windows
	tests/windows/run_tests.sh $(BUILD) $(WINDOWS_BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(RELEASE_BUILD) $(FUZZ_BUILD) $(DIST_BUILD) dist $(WINDOWS_BUILD)
