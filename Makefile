# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

RELEASE_BUILD ?= build-release

.PHONY: all run test packages test-release test-sanitize test-tsan test-referees release bench soak references \
	fuzz format clean install dist

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

# In a folder of the Node.js referees: their pinned packages, installed from
# the npm registry on the first run.
NPM_PINNED = { [ -d node_modules ] || npm ci --no-audit --no-fund; }

all:
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

# Only the engine it starts.
run:
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target quendrel64
	./$(BUILD)/quendrel64

# Every test twice: on the release programs, then on a build with the
# address and undefined-behaviour sanitizers; the searches with helper
# threads under the thread sanitizer; and the rules of the self-play
# referees. The programs alone need only a
# compiler and CMake; the tests need a few Debian packages more, which
# `packages` installs when it runs as root (otherwise it names them).
test: packages
	@$(MAKE) --no-print-directory test-release
	@$(MAKE) --no-print-directory test-sanitize
	@$(MAKE) --no-print-directory test-tsan
	@$(MAKE) --no-print-directory test-referees

packages:
	@tools/ensure-packages.sh

test-release: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Release -DQUENDREL_SANITIZE=ON >/dev/null
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

# The protocol tests of searches with helper threads, against both engines
# built with the thread sanitizer (with their tools and protocol_tests, in
# $(TSAN_BUILD)); the first data race a thread meets ends the engine with its
# report, and so fails the test. Leaked threads are not reported: the table's
# background page committer and the search helpers are never joined, and the
# process ends with them waiting, by design.
TSAN_BUILD ?= $(BUILD)-tsan
TSAN_PROGRAMS := quendrel64 quendrel32 quendrel64-tool quendrel32-tool protocol_tests

test-tsan:
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fPIE" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_PROGRAMS)
	@set -e; for bits in 64 32; do \
	  echo "== quendrel$$bits: threaded protocol tests under the thread sanitizer"; \
	  TSAN_OPTIONS="halt_on_error=1 abort_on_error=1 report_thread_leaks=0" \
	    QUENDREL_ENGINE=./$(TSAN_BUILD)/quendrel$$bits QUENDREL_TOOL=./$(TSAN_BUILD)/quendrel$$bits-tool \
	    QUENDREL_BITS=$$bits QUENDREL_OPPONENT=./$(TSAN_BUILD)/quendrel$$((96 - bits)) \
	    QUENDREL_SANITIZED=1 \
	    ./$(TSAN_BUILD)/protocol_tests --gtest_brief=1 --gtest_filter='ThreadedSearch.*'; \
	done

# The rules of the self-play referees that decide results and error bars
# (adjudication, the Elo estimate, clocks, openings), under Node.js with the
# pinned chess.js (installed from the npm registry on the first run).
test-referees:
	@tools/ensure-packages.sh node
	cd tests/selfplay && $(NPM_PINNED) && node --test

# Speed, for each release build: the search bench (its node total is the
# build's signature), the deep perft counts (standard and Chess960) and the
# evaluation speed. A few
# minutes; stops at the first failure.
bench: release
	@set -e; for bits in 64 32; do \
	  tool=./$(RELEASE_BUILD)/quendrel$$bits-tool; \
	  echo "== quendrel$$bits: bench 11"; \
	    tests/bench/check_bench.sh $$tool tests/bench/bench$$bits-depth11.txt 11; \
	  echo "== quendrel$$bits: perft-suite"; $$tool perft-suite; \
	  echo "== quendrel$$bits: Chess960 perft-suite"; \
	    grep -v '^#' tests/perft/chess960.txt | tr '\n' '\0' | xargs -0 $$tool perft-suite; \
	  echo "== quendrel$$bits: evalspeed"; $$tool evalspeed; \
	done

# The long runs, for each release build: the protocol fuzz test with many
# more lines than make test sends (about 8 minutes each), then the self-play
# matches. Half an hour or more; stops at the first failure.
FUZZ_LINES ?= 20000

soak: release
	@set -e; for bits in 64 32; do \
	  echo "== quendrel$$bits: protocol fuzz, $(FUZZ_LINES) lines"; \
	  QUENDREL_FUZZ_LINES=$(FUZZ_LINES) QUENDREL_ENGINE=./$(RELEASE_BUILD)/quendrel$$bits \
	    QUENDREL_TOOL=./$(RELEASE_BUILD)/quendrel$$bits-tool QUENDREL_BITS=$$bits \
	    tools/heartbeat.sh "fuzz quendrel$$bits" \
	    ./$(RELEASE_BUILD)/protocol_tests --gtest_brief=1 --gtest_filter='Fuzz*'; \
	done
	$(MAKE) --no-print-directory selfplay-on SELFPLAY_BUILD=$(RELEASE_BUILD)
	$(MAKE) --no-print-directory selfplay960-on SELFPLAY_BUILD=$(RELEASE_BUILD)

# Every reference file that a deliberate change of play moves, rewritten
# from the programs of $(BUILD); then the unit tests, listing the cases that
# still fail (their expected values are edited by hand).
references: all
	@test -x $(BUILD)/unit_tests64 || { echo "make references needs GoogleTest: $$(tools/ensure-packages.sh --line)"; exit 1; }
	tools/update-references.sh $(BUILD) $(JOBS)

# The programs to hand out, in $(RELEASE_BUILD) under the usual names: built
# with instrumentation, trained on the bench of both variants, then rebuilt
# from that profile with link-time optimisation (tools/profile-guided-build.sh;
# nothing is rebuilt while the sources stay the same).
RELEASE_PROGRAMS := quendrel64 quendrel32 quendrel64-tool quendrel32-tool protocol_tests
TRAIN_DEPTH ?= 9

RELEASE_CMAKE_FLAGS ?=

release:
	tools/profile-guided-build.sh $(RELEASE_BUILD) $(JOBS) $(TRAIN_DEPTH) \
	  "quendrel64-tool quendrel32-tool" "$(RELEASE_PROGRAMS)" $(RELEASE_CMAKE_FLAGS)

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
	cd tests/selfplay && $(NPM_PINNED)
	node tests/selfplay/match.mjs --build $(SELFPLAY_BUILD) --games $(SELFPLAY_GAMES) --tc $(SELFPLAY_TC) \
		--margin 0 --fail-on-time-loss
	set -e; for tc in $(SELFPLAY_SHORT_TCS); do \
	  node tests/selfplay/match.mjs --build $(SELFPLAY_BUILD) --games $(SELFPLAY_SHORT_GAMES) --tc $$tc \
	    --margin 0 --fail-on-time-loss; \
	done

# The Elo difference of two settings of the release quendrel64 (not part of
# make test; about 40 minutes): STRENGTH_GAMES games at STRENGTH_TC, A with
# STRENGTH_A against B with STRENGTH_B, every opening of
# tests/selfplay/openings.txt with both colours; on 12 cores or more two
# games at once, each engine on cores of its own (STRENGTH_SLOTS).
.PHONY: strength
STRENGTH_GAMES ?= 200
STRENGTH_TC ?= 10+0.1
STRENGTH_A ?= Threads=4
STRENGTH_B ?= Threads=1
STRENGTH_SLOTS ?= $(shell [ "$$(nproc)" -ge 12 ] && echo --slot 0-3:4 --slot 5-8:9)
strength: release
	cd tests/selfplay && $(NPM_PINNED)
	node tests/selfplay/strength.mjs --a $(RELEASE_BUILD)/quendrel64 --b $(RELEASE_BUILD)/quendrel64 \
		--a-option "$(STRENGTH_A)" --b-option "$(STRENGTH_B)" --games $(STRENGTH_GAMES) \
		--tc $(STRENGTH_TC) $(STRENGTH_SLOTS)

# Chess960 games refereed by chessops (the first run installs the pinned
# chessops from the npm registry): quendrel64 against quendrel32 and each
# against itself, then both against the reference program with
# UCI_Chess960 on and its strength turned down. A share start from a double
# Chess960 set-up. Any illegal move, diagnostic or dead engine fails.
.PHONY: selfplay960 selfplay960-on
SELFPLAY960_GAMES ?= 100
SELFPLAY960_TC ?= 1+0.02
SELFPLAY960_PEER ?= /usr/games/stockfish
SELFPLAY960_PEER_GAMES ?= 40
selfplay960: all
	$(MAKE) --no-print-directory selfplay960-on SELFPLAY_BUILD=$(BUILD)

selfplay960-on:
	@tools/ensure-packages.sh selfplay
	cd tests/selfplay960 && $(NPM_PINNED)
	node tests/selfplay960/match960.mjs --build $(SELFPLAY_BUILD) --games $(SELFPLAY960_GAMES) \
		--tc $(SELFPLAY960_TC)
	node tests/selfplay960/match960.mjs --build $(SELFPLAY_BUILD) --games $(SELFPLAY960_PEER_GAMES) \
		--tc $(SELFPLAY960_TC) --peer $(SELFPLAY960_PEER) --peer-option "Skill Level=3" \
		--peer-option "Hash=16" --seed 7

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
install:
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target quendrel64 quendrel32
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The release archive dist/quendrel-VERSION.tar.gz (and .zip): the Linux
# programs of make release, linked statically, the Windows executables when the mingw-w64
# cross compilers are there (WINDOWS=no leaves them out), the README and the
# manual page.
DIST_BUILD ?= build-dist
WINDOWS_BUILD ?= build-windows
WINDOWS ?= yes
MINGW := x86_64-w64-mingw32-g++-posix i686-w64-mingw32-g++-posix
HAVE_MINGW = (for c in $(MINGW); do command -v $$c >/dev/null || exit 1; done)
MINGW_HINT = $$(tools/ensure-packages.sh --line windows)
dist:
	$(MAKE) --no-print-directory release RELEASE_BUILD=$(DIST_BUILD) \
	  RELEASE_CMAKE_FLAGS=-DCMAKE_EXE_LINKER_FLAGS=-static \
	  RELEASE_PROGRAMS="quendrel64 quendrel32 quendrel64-tool quendrel32-tool"
	@if [ "$(WINDOWS)" = no ]; then \
	  echo "make dist: WINDOWS=no, so the archive has no Windows executables"; \
	  tools/make-dist.sh $(DIST_BUILD) "" dist; \
	elif $(HAVE_MINGW); then \
	  $(MAKE) --no-print-directory windows && tools/make-dist.sh $(DIST_BUILD) $(WINDOWS_BUILD) dist; \
	else \
	  echo "make dist: no mingw-w64 cross compilers ($(MINGW)), so the archive has no Windows executables;"; \
	  echo "  to add them: $(MINGW_HINT)"; \
	  tools/make-dist.sh $(DIST_BUILD) "" dist; \
	fi

# The Windows console programs, cross-built with Debian's mingw-w64 into
# $(WINDOWS_BUILD)/: quendrel64.exe, quendrel32.exe and their tools. Each word
# size has its own build tree below it. Where wine is installed they are
# profile-guided like make release, trained under wine, and rebuilt only when
# their sources change.
.PHONY: windows test-windows

windows:
	@$(HAVE_MINGW) || { echo "make windows needs Debian's mingw-w64: $(MINGW_HINT)"; exit 1; }
	tools/windows-programs.sh $(WINDOWS_BUILD) $(JOBS) $(TRAIN_DEPTH)

# The protocol tests, the tool's tests and the bench signature against the
# four executables under wine (it installs nothing; it says what is missing),
# refereed by the Linux tools and protocol_tests of $(BUILD).
test-windows: windows
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target windows_test_referees
	tests/windows/run_tests.sh $(BUILD) $(WINDOWS_BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(TSAN_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD) $(DIST_BUILD) dist $(WINDOWS_BUILD)
