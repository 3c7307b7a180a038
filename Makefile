# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all run test test-release test-sanitize bench fuzz format clean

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

bench: all
	@set -e; for bits in 64 32; do \
	  tool=./$(BUILD)/quendrel$$bits-tool; \
	  echo "== quendrel$$bits bench"; \
	    tests/bench/check_bench.sh $$tool tests/bench/bench$$bits-depth11.txt 11; \
	  echo "== quendrel$$bits perft-suite"; $$tool perft-suite; \
	  echo "== quendrel$$bits evalspeed"; $$tool evalspeed; \
	  echo "== quendrel$$bits fuzz ($(FUZZ_LINES) lines)"; \
	  QUENDREL_FUZZ_LINES=$(FUZZ_LINES) QUENDREL_ENGINE=./$(BUILD)/quendrel$$bits \
	    QUENDREL_TOOL=$$tool QUENDREL_BITS=$$bits \
	    ./$(BUILD)/protocol_tests --gtest_filter='Fuzz*'; \
	done
	$(MAKE) --no-print-directory selfplay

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
	cd tests/selfplay && { [ -d node_modules ] || npm ci --no-audit --no-fund; }
	node tests/selfplay/match.mjs --build $(BUILD) --games $(SELFPLAY_GAMES) --tc $(SELFPLAY_TC) \
		--margin 0 --fail-on-time-loss
	set -e; for tc in $(SELFPLAY_SHORT_TCS); do \
	  node tests/selfplay/match.mjs --build $(BUILD) --games $(SELFPLAY_SHORT_GAMES) --tc $$tc \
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

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(FUZZ_BUILD)
