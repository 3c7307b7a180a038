// The go command's words and the thinking time planned from them: every
// limit stays finite and inside the ranges the clock check compares against,
// whatever the numbers, over a sequence of go commands that share one time
// control period as a game does.
//
// Each input line is one go command. read_go_words skips its first word, so
// that word chooses how the line is planned: the letter b plans for Black
// (else White), n starts a new period, p reads the line with pondering
// enabled, and 4 or 6 is the ponderhit bonus (else 0). Every line is also
// planned under all of these choices from a copy of the shared period, and
// from periods that earlier go commands with a few telling clocks (negative,
// none, tiny, the largest) would have opened.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "search/search_state.h"
#include "uci/go_command.h"
#include "uci/text.h"
#include "uci/time_manager.h"

namespace {

// Clock words saturate at 2^40 ms; the period's base at 2^50 us.
constexpr int64_t CLOCK_LIMIT_US = (INT64_C(1) << 40) * 1000;
constexpr int64_t BASE_LIMIT_US = INT64_C(1) << 50;

struct Choice {
    int side = 0;
    int bonus = 0;
    bool new_period = false;
    bool ponder = false;
};

Choice choice_of(std::string_view first_word, bool first_line) {
    Choice c;
    c.new_period = first_line;
    if (first_word == "go") return c;
    c.side = first_word.find('b') != first_word.npos;
    c.new_period = c.new_period || first_word.find('n') != first_word.npos;
    c.ponder = first_word.find('p') != first_word.npos;
    c.bonus = first_word.find('6') != first_word.npos   ? 6
              : first_word.find('4') != first_word.npos ? 4
                                                        : 0;
    return c;
}

bool clock_value(int64_t t) {
    return t == INF_TIME || (t >= -CLOCK_LIMIT_US && t <= CLOCK_LIMIT_US);
}

void check_words(const GoWords& w, bool ponder) {
    fuzz_check(w.depth_limit >= 1, "depth limit");
    fuzz_check(w.movetime_hard_us == INF_TIME ||
                   (w.movetime_hard_us >= 1000 - MOVETIME_RESERVE_US &&
                    w.movetime_hard_us <= CLOCK_LIMIT_US),
               "movetime");
    fuzz_check(clock_value(w.time_us[0]) && clock_value(w.time_us[1]), "clock");
    for (int64_t inc : w.increment_us)
        fuzz_check(inc >= -CLOCK_LIMIT_US && inc <= CLOCK_LIMIT_US, "increment");
    fuzz_check(w.moves_to_go >= -1 && w.moves_to_go <= 4096, "moves to go");
    fuzz_check(ponder || !w.ponder, "ponder without the option");
    fuzz_check(w.mate_limit >= 0 && w.mate_limit <= 1000, "mate limit");
    fuzz_check(w.search_move_word_count >= 0 && w.search_move_word_count <= MAX_SEARCH_MOVES,
               "searchmoves");
    for (int i = 0; i < w.search_move_word_count; ++i)
        fuzz_check(!w.search_move_words[i].empty(), "a searchmoves word");
}

void check_plan(const GoWords& w, int side, const TimePlan& plan, const TimePeriod& period) {
    for (int64_t base : period.base_time_us)
        fuzz_check(base >= -BASE_LIMIT_US && base <= BASE_LIMIT_US, "period base time");
    fuzz_check(std::isfinite(plan.time_ratio), "time ratio");
    if (w.time_us[side] == INF_TIME) {
        fuzz_check(plan.hard_limit_us == w.movetime_hard_us, "hard limit without a clock");
        fuzz_check(plan.target_us == INF_TIME && plan.easy_limit_us == INF_TIME &&
                       plan.stable_limit_us == INF_TIME,
                   "soft limits without a clock");
        return;
    }
    // A clock gives limits of its own size, far from the "no limit" value;
    // a negative one (a period opened with negative clocks) only has to stop
    // the search at once and may saturate.
    constexpr int64_t FAR = INF_TIME / 4;
    fuzz_check(plan.hard_limit_us >= -INF_TIME && plan.hard_limit_us < FAR, "hard limit");
    fuzz_check(plan.target_us >= 5000 && plan.target_us < FAR, "target");
    // A negative clock counts as none.
    fuzz_check(plan.hard_limit_us <= std::max<int64_t>(w.time_us[side], 0) - MOVE_RESERVE_US,
               "hard limit within the clock less the reserve");
    fuzz_check(plan.easy_limit_us == plan.target_us / 4 &&
                   plan.stable_limit_us == 3 * plan.target_us / 4,
               "easy and stable limits");
    fuzz_check(!plan.analysis_mode, "analysis with a clock");
}

// Clocks in milliseconds, each with the moves to go of its period.
const char* const period_openings[] = {
    "go wtime -1 btime -1",
    "go wtime -1 btime -1 movestogo 40",
    "go wtime 0 btime 0 movestogo 1",
    "go wtime 1 btime 1 movestogo 255",
    "go wtime 1099511627776 btime 1099511627776 movestogo 2",
};

void plan_line(std::string_view line, const Choice& c, TimePeriod& period) {
    const GoWords words = read_go_words(line, c.ponder);
    check_words(words, c.ponder);
    const TimePlan plan = plan_time(words, c.side, c.bonus, c.new_period, period);
    check_plan(words, c.side, plan, period);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = as_text(data, size);
    TimePeriod shared;
    bool first_line = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == text.npos ? std::string_view{} : text.substr(end + 1);
        for (int side = 0; side < 2; ++side)
            for (int bonus : {0, 4, 6})
                for (bool new_period : {false, true})
                    for (bool ponder : {false, true}) {
                        TimePeriod copy = shared;
                        plan_line(line, {side, bonus, new_period, ponder}, copy);
                    }
        for (const char* opening : period_openings)
            for (int side = 0; side < 2; ++side) {
                TimePeriod opened;
                plan_line(opening, {side, 0, true, false}, opened);
                plan_line(line, {side, 0, false, false}, opened);
            }
        plan_line(line, choice_of(WordReader(line).next(), first_line), shared);
        first_line = false;
    }
    return 0;
}
