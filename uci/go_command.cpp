// The go command: reading its words and planning the thinking time.
#include "uci/go_command.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "board/position.h"
#include "platform/platform.h"
#include "search/control.h"
#include "search/driver.h"
#include "uci/options.h"
#include "uci/setup_position.h"
#include "uci/text.h"

float time_ratio = 1.0f;
bool extension_used;
bool cpuload_pending = true;
int64_t last_info_time_us;
TimePeriod time_period;
bool infinite_search;

namespace {

// Clock values beyond about 35 years mean "plenty"; keeping them below this
// bound lets every product of the plan stay inside 64 bits.
constexpr int64_t CLOCK_LIMIT_MS = INT64_C(1) << 40;
constexpr int64_t BASE_TIME_LIMIT_US = INT64_C(1) << 50;
constexpr int MOVES_TO_GO_LIMIT = 4096;

int64_t read_ms(std::string_view word) {
    return std::clamp<int64_t>(parse_integer(word), -CLOCK_LIMIT_MS, CLOCK_LIMIT_MS) * 1000;
}

// a * num / den without overflow for the large "not given" clock values.
int64_t scale(int64_t a, int64_t num, int64_t den) { return a / den * num + a % den * num / den; }

// A time computed in single precision, truncated to microseconds; absurd
// clocks can make it far larger than any integer, and then it saturates.
int64_t truncate_us(float t) {
    constexpr float limit = float(INF_TIME);
    if (std::isnan(t)) return 0;
    return t >= limit ? INF_TIME : t <= -limit ? -INF_TIME : int64_t(t);
}

int64_t period_base(int64_t time_us) {
    return std::min(std::max(scale(time_us, 95, 100), time_us - 500000), BASE_TIME_LIMIT_US);
}

struct Limits {
    int64_t hard;
    int64_t target;
};

// A fixed number of moves to the next time control.
Limits plan_moves_to_go(int64_t usable, int64_t inc, int mtg, int64_t base, int base_mtg,
                        float& ratio) {
    const int64_t denominator = base * mtg;
    // With no base time the ratio is not finite; such a period counts as even.
    float v = denominator == 0 ? 1.0f : float(base_mtg * usable) / float(denominator);
    ratio = v;
    Limits l;
    if (v < 1.0f) {
        l.target = usable / mtg + inc;
    } else {
        const float t = v * float(usable) * v / float(mtg) + float(inc);
        l.target = t >= float(usable) ? usable : truncate_us(t);
    }
    if (v < 1.2f && mtg > 2) {
        const float h = float(usable) * v * float(mtg + 2) / float(3 * mtg);
        l.hard = h >= float(6 * l.target) ? 6 * l.target : truncate_us(h);
    } else {
        l.hard = (mtg + 1) * usable / (2 * mtg);
    }
    if (l.hard < 10000) l.hard = 10000;
    return l;
}

// Sudden death, with or without increment.
Limits plan_sudden_death(int64_t usable, int64_t inc, int64_t base, int g) {
    const int64_t T = usable, T20 = usable / 20;
    int64_t target, hard;
    if (inc < T20) {
        const int64_t moves_a = ((50 - g) * T / 20 - 20 * inc) / T20;
        const int64_t moves_b = (5 * T / 20 - 3 * inc) / T20;
        target = inc + T / moves_a;
        hard = T / moves_b;
    } else {
        target = T / (30 - g) + inc;
        hard = T / 2;
    }
    // A negative base time (negative clocks at the period start) makes the
    // limit negative: the search then stops at its first poll.
    if (base < 0) {
        const float w = float(T + 20 * inc) / float(base);
        hard = truncate_us(3.0f * float(hard) * w);
    }
    if (T < 500000) return {10000, 5000};
    if (T < 1000000) return inc < 500000 ? Limits{T / 20, T / 80} : Limits{hard, target};
    if (T < 2000000) return {inc < 500000 ? T / 10 : hard, target};
    return {hard, target};
}

// The most this move may take so that the clock still holds the reserve once
// it is answered. With moves to go, each later move of the period keeps
// what a quick move costs, less the increment it earns. Without, the clock
// may drain only while a move costs more than the increment brings: half of
// what lies above the reserve, plus what the increment leaves over a move's
// real cost, so that a short clock settles well above the reserve. Below
// nothing, the search stops at its first check, after the first iteration.
int64_t clock_cap(int64_t time, int64_t inc, int mtg) {
    const int64_t spendable = time - MOVE_RESERVE_US;
    const int64_t cap = mtg > 0 ? std::min(spendable, spendable + (mtg - 1) * (inc - QUICK_MOVE_US))
                                : std::min(spendable, spendable / 2 + inc - MOVE_RESERVE_US);
    return std::max(cap, -MOVE_RESERVE_US);
}

} // namespace

GoWords::GoWords() : movetime_hard_us(INF_TIME), time_us{INF_TIME, INF_TIME} {}

GoWords read_go_words(std::string_view line, bool ponder_enabled_now) {
    GoWords w;
    WordReader words(line);
    words.next(); // "go"
    while (!words.at_end()) {
        const std::string_view word = words.next();
        if (word == "ponder") {
            if (ponder_enabled_now) w.ponder = true;
            continue;
        }
        if (word == "infinite") {
            w.infinite = true;
            continue;
        }
        const bool takes_value = word == "depth" || word == "movetime" || word == "wtime" ||
                                 word == "btime" || word == "winc" || word == "binc" ||
                                 word == "movestogo";
        if (!takes_value) continue;
        const std::string_view value = words.next();
        if (word == "depth") {
            // A depth beyond the last iteration is still a limit: it is kept
            // (saturated, not folded onto 255, which means "no limit").
            const int64_t n = parse_integer(value);
            w.depth_limit = n <= 1 ? 1 : int(std::min<int64_t>(n, INT_MAX));
        } else if (word == "movetime") {
            w.movetime_hard_us = std::max<int64_t>(read_ms(value), 1000) - MOVETIME_RESERVE_US;
        } else if (word == "wtime") {
            w.time_us[0] = read_ms(value);
        } else if (word == "btime") {
            w.time_us[1] = read_ms(value);
        } else if (word == "winc") {
            w.increment_us[0] = read_ms(value);
        } else if (word == "binc") {
            w.increment_us[1] = read_ms(value);
        } else {
            w.moves_to_go = int(std::clamp<int64_t>(parse_integer(value), -1, MOVES_TO_GO_LIMIT));
        }
    }
    return w;
}

TimePlan plan_time(const GoWords& words, int side, int g, bool new_period_due, TimePeriod& period) {
    TimePlan plan;
    plan.hard_limit_us = words.movetime_hard_us;
    plan.target_us = plan.easy_limit_us = plan.stable_limit_us = INF_TIME;
    const int64_t time = words.time_us[side];
    if (time == INF_TIME) {
        plan.analysis_mode =
            is_32bit_build || (plan.hard_limit_us == INF_TIME && words.depth_limit == 255);
        return plan;
    }
    const int64_t usable = std::max<int64_t>(std::max(scale(time, 9, 10), time - 500000), 0);
    const int64_t inc = std::max<int64_t>(words.increment_us[side], 0);
    const int mtg = words.moves_to_go;
    if (new_period_due || mtg > period.last_moves_to_go) {
        period.base_moves_to_go = uint8_t(mtg);
        period.base_time_us[0] = period_base(words.time_us[0]);
        period.base_time_us[1] = period_base(words.time_us[1]);
    }
    const int64_t base = period.base_time_us[side];
    Limits l;
    if (mtg > 0) {
        l = plan_moves_to_go(usable, inc, mtg, base, period.base_moves_to_go, plan.time_ratio);
        period.last_moves_to_go = mtg;
    } else {
        l = plan_sudden_death(usable, inc, base, g);
    }
    // A short clock: the plan gives way to what the clock can pay.
    const int64_t cap = clock_cap(time, inc, mtg);
    if (l.hard > cap) l = {cap, std::min(l.target, cap)};
    plan.hard_limit_us = l.hard;
    plan.target_us = std::max<int64_t>(l.target, 5000);
    plan.easy_limit_us = plan.target_us / 4;
    plan.stable_limit_us = 3 * plan.target_us / 4;
    plan.analysis_mode = false;
    return plan;
}

void parse_go(std::string_view line) {
    const GoWords words = read_go_words(line, ponder_enabled);
    int g = 0;
    if (ponder_enabled) g = ponderhit_policy == ALWAYS ? 6 : ponderhit_policy == SOMETIMES ? 4 : 0;
    const int side = position.white_to_move ? 0 : 1;
    const TimePlan plan = plan_time(words, side, g, new_game_pending, time_period);
    depth_limit = words.depth_limit;
    pondering = words.ponder;
    infinite_search = words.infinite;
    hard_limit_us = plan.hard_limit_us;
    target_us = plan.target_us;
    easy_limit_us = plan.easy_limit_us;
    stable_limit_us = plan.stable_limit_us;
    time_ratio = plan.time_ratio;
    analysis_mode = plan.analysis_mode;
    extension_used = false;
    cpuload_pending = true;
    last_info_time_us = 0;
}

void handle_go(const char* line) {
    parse_go(line);
    if (!position_ready) return;
    // Without one king a side, or with the side that has moved in check, there
    // is no game to search; the controller still gets its answer.
    if (!position_searchable) {
        write_line("bestmove NULL");
        return;
    }
    search_go();
}
