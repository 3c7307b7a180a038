#include "tools/eval_speed.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "board/position.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "tools/bench.h"
#include "uci/new_game.h"
#include "uci/position_command.h"
#include "uci/setup_position.h"

namespace {

// `repeats` full evaluations of the current position; returns the time taken.
int64_t time_evaluations(int64_t repeats) {
    const uint64_t key = current().hash_key;
    uint64_t& cached = eval_cache()[key & EVAL_CACHE_MASK];
    const int64_t start = now_us();
    for (int64_t i = 0; i < repeats; ++i) {
        // The complement never matches the key: every call misses the cache
        // and does the whole evaluation. Only this entry is touched.
        cached = ~key;
        evaluate(NO_LOWER_BOUND, NO_UPPER_BOUND, 0);
    }
    return now_us() - start;
}

} // namespace

void run_eval_speed(int64_t repeats) {
    uint64_t evals = 0;
    int64_t us = 0;
    for (const char* fen : bench_positions) {
        new_game(false);
        parse_position(std::string("fen ") + fen);
        if (!position_searchable) continue;
        us += time_evaluations(repeats);
        evals += uint64_t(repeats);
    }
    char line[160];
    std::snprintf(line, sizeof line, "evals %" PRIu64 " evals_per_s %" PRIu64 " time_ms %" PRId64,
                  evals, us > 0 ? uint64_t(double(evals) * 1e6 / double(us)) : 0, us / 1000);
    write_line(line);
}
