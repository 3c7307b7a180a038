// The time manager. At each go it plans the move's time from the clocks:
// a hard limit that stops the search at its next check, and the soft limits
// (the target, and shorter ones for a clear or a stable best move) that end
// it between iterations. During the search it checks the clock against
// that plan.
#include "uci/time_manager.h"

#include <algorithm>
#include <cmath>

#include "board/position.h"
#include "platform/platform.h"
#include "search/report_rules.h"
#include "search/search_state.h"
#include "search/threads.h"
#include "uci/command_loop.h"
#include "uci/output.h"

int64_t move_overhead_us = MOVE_RESERVE_US;

namespace {

// The plan.

// A period's base time is kept below this, so that its products with the
// moves to go stay inside 64 bits.
constexpr int64_t BASE_TIME_LIMIT_US = INT64_C(1) << 50;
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

// Sudden death, with or without increment. With an increment below a
// twentieth of the usable time the move gets the increment and a share of
// the clock as if some twenty to fifty moves were left (fewer, the more
// pondering pays); with a larger one, a thirtieth or so and the increment.
Limits plan_sudden_death(int64_t usable, int64_t inc, int64_t base, int ponder_bonus) {
    const int64_t twentieth = usable / 20;
    int64_t target, hard;
    if (inc < twentieth) {
        const int64_t target_moves = ((50 - ponder_bonus) * usable / 20 - 20 * inc) / twentieth;
        const int64_t hard_moves = (5 * usable / 20 - 3 * inc) / twentieth;
        target = inc + usable / target_moves;
        hard = usable / hard_moves;
    } else {
        target = usable / (30 - ponder_bonus) + inc;
        hard = usable / 2;
    }
    // A negative base time (negative clocks at the period start) makes the
    // limit negative: the search then stops at its first poll.
    if (base < 0) {
        const float w = float(usable + 20 * inc) / float(base);
        hard = truncate_us(3.0f * float(hard) * w);
    }
    if (usable < 500000) return {10000, 5000};
    if (usable < 1000000)
        return inc < 500000 ? Limits{usable / 20, usable / 80} : Limits{hard, target};
    if (usable < 2000000) return {inc < 500000 ? usable / 10 : hard, target};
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
    const int64_t reserve = move_overhead_us;
    const int64_t spendable = time - reserve;
    const int64_t cap = mtg > 0 ? std::min(spendable, spendable + (mtg - 1) * (inc - QUICK_MOVE_US))
                                : std::min(spendable, spendable / 2 + inc - reserve);
    return std::max(cap, -reserve);
}

// The clock check.

// A clock this much more generous per move than at the period's start
// allows one extension of the soft limits.
constexpr float GENEROUS_TIME_RATIO = 1.05f;
// The soft limits end no iteration before this one (plies).
constexpr int SOFT_LIMIT_MIN_DEPTH = 8;
// The info time line comes after this long without one.
constexpr int64_t INFO_TIME_INTERVAL_US = 1000000;
// While pondering the clock reads this far before its start: no time limit
// can pass.
constexpr int64_t PONDER_CLOCK_US = -1000000;

// A soft limit has passed: once per search, when the clock is generous
// (more time per move than at the period's start), think on.
bool may_extend() {
    if (limits().time_ratio > GENEROUS_TIME_RATIO && !search_state().extension_used) {
        search_state().extension_used = true;
        return true;
    }
    return false;
}

bool soft_limit_passed(int64_t elapsed) {
    if (!search_state().score_dropped && elapsed >= limits().target_us) return true;
    if (search_state().easy_move && elapsed >= limits().easy_limit_us) return true;
    return !search_state().best_changed && !search_state().score_dropped &&
           elapsed >= limits().stable_limit_us;
}

} // namespace

TimePlan plan_time(const GoWords& words, int side, int ponder_bonus, bool new_period_due,
                   TimePeriod& period) {
    TimePlan plan;
    plan.hard_limit_us = words.movetime_hard_us;
    // A larger overhead than the usual reserve is kept from movetime as well.
    if (plan.hard_limit_us != INF_TIME && move_overhead_us > MOVE_RESERVE_US)
        plan.hard_limit_us =
            std::max<int64_t>(plan.hard_limit_us - (move_overhead_us - MOVE_RESERVE_US), 0);
    plan.target_us = plan.easy_limit_us = plan.stable_limit_us = INF_TIME;
    const int64_t time = words.time_us[side];
    if (time == INF_TIME) {
        plan.analysis_mode = is_32bit_build || (plan.hard_limit_us == INF_TIME &&
                                                words.depth_limit == NO_DEPTH_LIMIT &&
                                                words.node_limit == 0 && words.mate_limit == 0);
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
        l = plan_sudden_death(usable, inc, base, ponder_bonus);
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

ClockVerdict clock_verdict(int finished_depth, int64_t elapsed, int64_t since_start) {
    // No time limit can fire while pondering; a depth limit still can.
    if (limits().pondering) elapsed = PONDER_CLOCK_US;
    if (finished_depth == limits().depth_limit) return {true, false};
    ClockVerdict v;
    v.info_time = since_start - search_state().last_info_time_us > INFO_TIME_INTERVAL_US;
    // Soft limits wait for the eighth iteration; the node polls pass 0.
    const bool soft_due = finished_depth < 0 || finished_depth >= SOFT_LIMIT_MIN_DEPTH;
    v.stop = elapsed > limits().hard_limit_us ||
             (soft_due && soft_limit_passed(elapsed) && !may_extend());
    return v;
}

bool search_limit_reached(int finished_depth) {
    if (limits().node_limit != 0 && search_nodes() >= limits().node_limit) return true;
    if (finished_depth <= 0 || limits().mate_limit == 0) return false;
    const int moves = mate_in_moves(search_state().best_score);
    return moves > 0 && moves <= limits().mate_limit;
}

void check_time(int finished_depth) {
    if (!search_state().searching) return;
    const int64_t now = now_us();
    const int64_t since_start = now - search_state().search_start_us;
    const ClockVerdict v =
        clock_verdict(finished_depth, now - search_state().clock_start_us, since_start);
    if (v.info_time) print_info_time(since_start);
    if (v.stop || search_limit_reached(finished_depth)) {
        // A ponder search answers only after ponderhit or stop: until then it
        // rests at its limit.
        while (limits().pondering)
            read_command();
        stop_search();
    }
    while (!input_ended() && input_waiting())
        read_command();
}

bool answer_held() {
    return search_state().searching && (limits().pondering || limits().infinite_search);
}

void hold_answer() {
    while (answer_held())
        read_command();
}
