# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all run test test-release test-sanitize bench format clean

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

bench: all
	./$(BUILD)/quendrel64-tool bench
	./$(BUILD)/quendrel32-tool bench
	$(MAKE) --no-print-directory selfplay

# Engine against engine at a fast clock, refereed by chess.js (needs Node.js;
# the first run installs the pinned chess.js from the npm registry).
.PHONY: selfplay
SELFPLAY_GAMES ?= 20
SELFPLAY_TC ?= 2+0.05
selfplay: all
	cd tests/selfplay && { [ -d node_modules ] || npm ci --no-audit --no-fund; }
	node tests/selfplay/match.mjs --build $(BUILD) --games $(SELFPLAY_GAMES) --tc $(SELFPLAY_TC) \
		--fail-on-time-loss

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize
