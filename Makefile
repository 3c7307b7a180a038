# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

RELEASE_BUILD ?= build-release

.PHONY: all run test test-release test-sanitize release bench fuzz format clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: all
	./$(BUILD)/quendrel64

# Every test twice: on the release programs, then on a build with the
# address and undefined-behaviour sanitizers.
test: test-release test-sanitize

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

release:
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUENDREL_PGO=generate >/dev/null
	cmake --build $(RELEASE_BUILD) -j $(JOBS) --target quendrel64-tool quendrel32-tool
	find $(RELEASE_BUILD) -name '*.gcda' -delete
	./$(RELEASE_BUILD)/quendrel64-tool bench $(TRAIN_DEPTH) >/dev/null
	./$(RELEASE_BUILD)/quendrel32-tool bench $(TRAIN_DEPTH) >/dev/null
	cmake -S . -B $(RELEASE_BUILD) -DQUENDREL_PGO=use >/dev/null
	cmake --build $(RELEASE_BUILD) -j $(JOBS) --target $(RELEASE_PROGRAMS)
	@for bits in 64 32; do tests/bench/check_bench.sh ./$(RELEASE_BUILD)/quendrel$$bits-tool \
	  tests/bench/bench$$bits-depth9.txt 9; done

# Engine against engine at a fast clock, refereed by chess.js (needs Node.js;
# the first run installs the pinned chess.js from the npm registry).
.PHONY: selfplay
SELFPLAY_GAMES ?= 20
SELFPLAY_TC ?= 2+0.05
selfplay: all
	$(MAKE) --no-print-directory selfplay-on SELFPLAY_BUILD=$(BUILD)

.PHONY: selfplay-on
selfplay-on:
	cd tests/selfplay && { [ -d node_modules ] || npm ci --no-audit --no-fund; }
	node tests/selfplay/match.mjs --build $(SELFPLAY_BUILD) --games $(SELFPLAY_GAMES) \
		--tc $(SELFPLAY_TC) --fail-on-time-loss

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

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(RELEASE_BUILD) $(FUZZ_BUILD)
