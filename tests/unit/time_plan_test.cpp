// Thinking-time plans for the clocks a controller sends: the plan for ample
// clocks, each of its rules on both sides of its constants, and the caps that
// keep a move from leaving the side less than the reserve.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "search/search_state.h"
#include "uci/go_command.h"
#include "uci/options.h"
#include "uci/time_manager.h"

namespace {

struct PlanCase {
    const char* line;
    int side;
    int64_t hard, target;
};

TimePlan plan_for(const char* line, int side = 0, int g = 0, bool new_period = true) {
    TimePeriod period;
    return plan_time(read_go_words(line, false), side, g, new_period, period);
}

void expect_plan(const PlanCase& c, const TimePlan& p, const std::string& what) {
    EXPECT_EQ(p.hard_limit_us, c.hard) << what;
    EXPECT_EQ(p.target_us, c.target) << what;
    EXPECT_EQ(p.easy_limit_us, c.target / 4) << what;
    EXPECT_EQ(p.stable_limit_us, 3 * c.target / 4) << what;
    EXPECT_FALSE(p.analysis_mode) << what;
}

TEST(TimePlan, KnownClocks) {
    const PlanCase cases[] = {
        // Sudden death, one minute: 1.19 s planned, 11.9 s at most.
        {"go wtime 60000 btime 60000", 0, 11900000, 1190000},
        {"go wtime 1000 btime 60000", 1, 11900000, 1190000},
        // Under half a second usable: 10 ms hard, 5 ms planned.
        {"go wtime 400", 0, 10000, 5000},
        // Between 0.5 and 1 s usable without a big increment.
        {"go wtime 1000", 0, 45000, 11250},
        // Increment at least a twentieth of the usable time.
        {"go wtime 10000 winc 2000", 0, 4750000, 2316666},
        // Negative clocks and increments count as nothing: nothing is left
        // to spend, the search stops after its first iteration (this row
        // read 10 ms before the clock was capped).
        {"go wtime -5000 winc -100", 0, -MOVE_RESERVE_US, 5000},
        // Forty moves in ten minutes at the start of the period.
        {"go wtime 600000 movestogo 40", 0, 89925006, 14987501},
    };
    for (const PlanCase& c : cases)
        expect_plan(c, plan_for(c.line, c.side), c.line);
}

// The clocks of the worked examples and of fast games, beside the limits the
// clock can pay. Where a row departs from the plain plan, the plan's figure
// is in its comment.
TEST(TimePlan, ShortClocksAreCappedToWhatTheClockCanPay) {
    const PlanCase cases[] = {
        // Ample clocks keep the plan.
        {"go wtime 60000 btime 60000", 0, 11900000, 1190000},
        {"go wtime 400", 0, 10000, 5000},
        {"go wtime 1000 btime 1000 winc 10 binc 10", 0, 45000, 11250},
        {"go wtime 600 btime 600 winc 15 binc 15", 0, 27000, 6750},
        {"go wtime 200 winc 10", 0, 10000, 5000},
        {"go wtime 2000 btime 2000 movestogo 40", 0, 270000, 45000},
        // Sudden death below the reserve's reach: half of what lies above the
        // reserve, plus what the increment leaves over a move's real cost.
        {"go wtime 160", 0, 5000, 5000},           // plan 10 ms
        {"go wtime 100 winc 10", 0, -15000, 5000}, // plan 10 ms
        {"go wtime 130 winc 15", 0, 5000, 5000},   // plan 10 ms
        // Nothing to spend: the search stops after its first iteration.
        {"go wtime 0", 0, -MOVE_RESERVE_US, 5000}, // plan 10 ms
        // The last move before the control leaves the reserve.
        {"go wtime 151 btime 10401 movestogo 1", 0, 101000, 101000}, // plan 135.9 ms both
        {"go wtime 10401 btime 151 movestogo 1", 1, 101000, 101000},
        // Two moves after this one: a quick move's cost for each.
        {"go wtime 110 movestogo 3", 0, 40000, 33000}, // plan 52.1 ms hard
        // An increment smaller than that cost helps by what it brings.
        {"go wtime 110 winc 5 movestogo 3", 0, 50000, 38000}, // plan 52.1 ms hard
    };
    for (const PlanCase& c : cases)
        expect_plan(c, plan_for(c.line, c.side), c.line);
}

TEST(TimePlan, TheHardLimitNeverExceedsTheClockLessTheReserve) {
    for (int mtg : {0, 1, 2, 3, 10, 40})
        for (int inc_ms : {0, 10, 15, 50, 1000})
            for (int time_ms = -50; time_ms <= 3000; time_ms += 7) {
                const std::string line = "go wtime " + std::to_string(time_ms) + " winc " +
                                         std::to_string(inc_ms) + " movestogo " +
                                         std::to_string(mtg);
                const TimePlan p = plan_for(line.c_str());
                const int64_t limit = std::max<int64_t>(time_ms * 1000, 0) - MOVE_RESERVE_US;
                ASSERT_LE(p.hard_limit_us, limit) << line;
                ASSERT_GE(p.hard_limit_us, -MOVE_RESERVE_US) << line;
            }
}

// A whole game on one clock: each move takes its hard limit and 3 ms beyond
// it, one move in ten the whole reserve. The clock never runs out, and the
// side still thinks when the clock allows it.
TEST(TimePlan, AGameOnAShortClockNeverRunsOutOfTime) {
    const struct {
        const char* control;
        int64_t base_ms, inc_ms;
        int moves; // of each repeating period, 0 for the whole game
    } controls[] = {
        {"40/2", 2000, 0, 40},     {"40/10", 10000, 0, 40},  {"1+0.01", 1000, 10, 0},
        {"0.6+0.015", 600, 15, 0}, {"0.3+0.01", 300, 10, 0}, {"10/0.5", 500, 0, 10},
    };
    for (const auto& c : controls) {
        TimePeriod period;
        int64_t clock = c.base_ms * 1000;
        int64_t lowest = clock, spent_thinking = 0;
        for (int move = 0; move < 300; ++move) {
            const int64_t ms = clock / 1000;
            std::string line = "go wtime " + std::to_string(ms) + " btime " + std::to_string(ms) +
                               " winc " + std::to_string(c.inc_ms) + " binc " +
                               std::to_string(c.inc_ms);
            if (c.moves > 0) line += " movestogo " + std::to_string(c.moves - move % c.moves);
            const TimePlan p = plan_time(read_go_words(line, false), 0, 0, move == 0, period);
            const int64_t thinking = std::max<int64_t>(p.hard_limit_us, 0);
            const int64_t beyond = move % 10 == 9 ? MOVE_RESERVE_US : 3000;
            clock -= thinking + beyond;
            spent_thinking += thinking;
            lowest = std::min(lowest, clock);
            ASSERT_GE(clock, 0) << c.control << " move " << move << ": " << line;
            clock += c.inc_ms * 1000;
            if (c.moves > 0 && move % c.moves == c.moves - 1) clock += c.base_ms * 1000;
        }
        EXPECT_GT(spent_thinking, 0) << c.control;
    }
}

// Moves to go. The period opened with Tb = T and `base` moves, so that the
// ratio v is base / mtg; 10 s on the clock is T = 9.5 s usable.
TEST(TimePlanRules, MovesToGo) {
    const struct {
        const char* rule;
        int64_t time_ms;
        int64_t base_time_us;
        int base, mtg;
        int64_t hard, target;
    } cases[] = {
        // v below 1: target T / mtg; hard 6 x target below T v (mtg + 2) / (3 mtg).
        {"v 0.95: T / mtg", 10000, 9500000, 19, 20, 2850000, 475000},
        // v from 1: target v T v / mtg.
        {"v 1.05: v T v / mtg", 10000, 9500000, 21, 20, 3142122, 523687},
        {"v 1.15: still 6 x target", 10000, 9500000, 23, 20, 3769122, 628187},
        // v from 1.2: hard (mtg + 1) T / (2 mtg).
        {"v 1.25: (mtg + 1) T / (2 mtg)", 10000, 9500000, 25, 20, 4987500, 742187},
        // More than two moves to go: T v (mtg + 2) / (3 mtg) below 6 x target.
        {"mtg 3: T v (mtg + 2) / (3 mtg)", 10000, 9500000, 3, 3, 5277778, 3166666},
        {"mtg 2: (mtg + 1) T / (2 mtg)", 10000, 9500000, 2, 2, 7125000, 4750000},
        {"mtg 1: all of T", 10000, 9500000, 1, 1, 9500000, 9500000},
        // A hard limit below 10 ms is raised to it.
        {"hard 3.6 ms: raised to 10 ms", 1000, 90000000, 10, 10, 10000, 90000},
        {"hard 14.4 ms: kept", 1000, 22500000, 10, 10, 14400, 90000},
    };
    for (const auto& c : cases) {
        TimePeriod period;
        period.base_time_us[0] = c.base_time_us;
        period.base_moves_to_go = uint8_t(c.base);
        period.last_moves_to_go = 255;
        const std::string line =
            "go wtime " + std::to_string(c.time_ms) + " movestogo " + std::to_string(c.mtg);
        const TimePlan p = plan_time(read_go_words(line, false), 0, 0, false, period);
        expect_plan({line.c_str(), 0, c.hard, c.target}, p, c.rule);
    }
}

// Sudden death, with and without increment, and the bands of short clocks.
TEST(TimePlanRules, SuddenDeath) {
    const struct {
        const char* rule;
        const char* line;
        int64_t hard, target;
    } cases[] = {
        // inc below T / 20: target inc + T / moves_a, hard T / moves_b.
        {"moves_a 43, moves_b 3", "go wtime 60000 winc 1000", 19833333, 2383720},
        {"inc 2.5 s below T / 20 = 2.975 s", "go wtime 60000 winc 2500", 29750000, 4303030},
        // From T / 20: target T / 30 + inc, hard T / 2.
        {"inc 3 s from T / 20", "go wtime 60000 winc 3000", 29750000, 4983333},
        // Usable time from 2 s: the formulas.
        {"T 2.07 s", "go wtime 2300", 414000, 41400},
        // 1 to 2 s: hard T / 10 unless the increment reaches 0.5 s.
        {"T 1.98 s: T / 10", "go wtime 2200", 198000, 39600},
        {"T 1.98 s, inc 0.499 s: T / 10", "go wtime 2200 winc 499", 198000, 565000},
        {"T 1.98 s, inc 0.5 s: T / 2", "go wtime 2200 winc 500", 990000, 566000},
        {"T 1.0008 s: T / 10", "go wtime 1112", 100080, 20016},
        // 0.5 to 1 s: target T / 80, hard T / 20 unless the increment reaches 0.5 s.
        {"T 0.999 s: T / 20 and T / 80", "go wtime 1110", 49950, 12487},
        {"T 0.999 s, inc 0.499 s: T / 20 and T / 80", "go wtime 1110 winc 499", 49950, 12487},
        {"T 0.999 s, inc 0.5 s: the formulas", "go wtime 1110 winc 500", 499500, 533300},
        {"T 0.5004 s: T / 20 and T / 80", "go wtime 556", 25020, 6255},
        // Below 0.5 s: 10 ms hard, 5 ms planned.
        {"T 0.4995 s: 10 ms and 5 ms", "go wtime 555", 10000, 5000},
    };
    for (const auto& c : cases)
        expect_plan({c.line, 0, c.hard, c.target}, plan_for(c.line), c.rule);
}

// The ponder bonus g takes moves off the plan's horizon: 50 - g moves with a
// small increment, 30 - g with a large one.
TEST(TimePlanRules, PonderBonus) {
    const struct {
        int g;
        int64_t target_small_inc, target_large_inc;
    } cases[] = {
        {0, 1190000, 4983333},
        {4, 1293478, 5288461},
        {6, 1352272, 5479166},
    };
    for (const auto& c : cases) {
        const TimePlan small = plan_for("go wtime 60000", 0, c.g);
        EXPECT_EQ(small.target_us, c.target_small_inc) << "g " << c.g;
        EXPECT_EQ(small.hard_limit_us, 11900000) << "g " << c.g << ": the hard limit ignores g";
        EXPECT_EQ(plan_for("go wtime 60000 winc 3000", 0, c.g).target_us, c.target_large_inc)
            << "g " << c.g;
    }
}

// The go command takes g from the options: 6 under Always, 4 under
// Sometimes, nothing under Never or without Ponder.
TEST(TimePlanRules, PonderBonusComesFromTheOptions) {
    const struct {
        bool ponder;
        int policy;
        int64_t target;
    } cases[] = {
        {true, ALWAYS, 1352272},          {true, SOMETIMES, 1293478}, {true, NEVER, 1190000},
        {true, PONDERHIT_UNSET, 1190000}, {false, ALWAYS, 1190000},   {false, SOMETIMES, 1190000},
    };
    const bool saved_ponder = ponder_enabled;
    const int saved_policy = ponderhit_policy;
    for (const auto& c : cases) {
        ponder_enabled = c.ponder;
        ponderhit_policy = c.policy;
        parse_go("go wtime 60000 btime 60000");
        EXPECT_EQ(limits().target_us, c.target) << "ponder " << c.ponder << " policy " << c.policy;
    }
    ponder_enabled = saved_ponder;
    ponderhit_policy = saved_policy;
    limits().pondering = false;
}

// A period begins with 95% of each clock, or the clock less half a second
// when that is more, and again whenever moves to go rises.
TEST(TimePlanRules, PeriodBase) {
    TimePeriod period;
    plan_time(read_go_words("go wtime 5000 btime 20000 movestogo 40", false), 0, 0, true, period);
    EXPECT_EQ(period.base_time_us[0], 4750000);
    EXPECT_EQ(period.base_time_us[1], 19500000);
    EXPECT_EQ(period.base_moves_to_go, 40);
    period.last_moves_to_go = 20;
    plan_time(read_go_words("go wtime 3000 movestogo 20", false), 0, 0, false, period);
    EXPECT_EQ(period.base_time_us[0], 4750000) << "moves to go did not rise";
    plan_time(read_go_words("go wtime 3000 movestogo 21", false), 0, 0, false, period);
    EXPECT_EQ(period.base_time_us[0], 2850000) << "moves to go rose";
    EXPECT_EQ(period.base_moves_to_go, 21);
}

TEST(TimePlan, MovetimeAndDepthLeaveNoSoftLimits) {
    // The answer has to arrive within the time: the reserve comes off it
    // (this row read 990 ms before).
    const TimePlan movetime = plan_for("go movetime 1000");
    EXPECT_EQ(movetime.hard_limit_us, 970000);
    EXPECT_EQ(movetime.target_us, INF_TIME);
    EXPECT_EQ(movetime.analysis_mode, is_32bit_build);
    const TimePlan depth = plan_for("go depth 6");
    EXPECT_EQ(depth.hard_limit_us, INF_TIME);
    EXPECT_EQ(depth.analysis_mode, is_32bit_build);
    // A depth deeper than the search ever goes is a limit all the same.
    EXPECT_EQ(plan_for("go depth 300").analysis_mode, is_32bit_build);
    EXPECT_EQ(plan_for("go depth 99999999999").analysis_mode, is_32bit_build);
    // So are a node limit and a mate limit.
    EXPECT_EQ(plan_for("go nodes 1000").analysis_mode, is_32bit_build);
    EXPECT_EQ(plan_for("go mate 3").analysis_mode, is_32bit_build);
    EXPECT_TRUE(plan_for("go nodes 0").analysis_mode);
    EXPECT_TRUE(plan_for("go").analysis_mode);
    EXPECT_TRUE(plan_for("go infinite").analysis_mode);
    EXPECT_TRUE(plan_for("go searchmoves e2e4").analysis_mode);
    // A clock for the other side only is no clock for the side to move.
    EXPECT_TRUE(plan_for("go btime 1000", 0).analysis_mode);
}

// Move Overhead is the reserve a move leaves on the clock; above the usual
// 50 ms the excess also comes off movetime (never below nothing), below it
// movetime keeps its own reserve.
TEST(TimePlan, MoveOverheadIsTheClocksReserveAndAboveFiftyAlsoComesOffMovetime) {
    const struct {
        int overhead_ms;
        const char* line;
        int64_t hard, target;
    } cases[] = {
        {50, "go movetime 1000", 970000, INF_TIME},
        {0, "go movetime 1000", 970000, INF_TIME},
        {600, "go movetime 1000", 420000, INF_TIME},
        {5000, "go movetime 1000", 0, INF_TIME},
        // The cap of a short clock: what lies above the reserve.
        {50, "go wtime 1000", 45000, 11250},
        {500, "go wtime 1000", -250000, 5000},
        {50, "go wtime 100 winc 10", -15000, 5000},
        {0, "go wtime 100 winc 10", 10000, 5000},
        // More reserve than clock: the search stops after its first iteration.
        {5000, "go wtime 3000", -5000000, 5000},
        // An ample clock keeps its plan.
        {1000, "go wtime 60000 btime 60000", 11900000, 1190000},
    };
    for (const auto& c : cases) {
        move_overhead_us = int64_t(c.overhead_ms) * 1000;
        const TimePlan p = plan_for(c.line);
        EXPECT_EQ(p.hard_limit_us, c.hard) << c.overhead_ms << " ms, " << c.line;
        EXPECT_EQ(p.target_us, c.target) << c.overhead_ms << " ms, " << c.line;
    }
    move_overhead_us = MOVE_RESERVE_US;
}

TEST(TimePlan, LimitsStayFiniteForAbsurdClocks) {
    const char* lines[] = {
        "go wtime 99999999999999999999999 btime 1 movestogo 1",
        "go wtime 0 btime 0 movestogo 40",
        "go wtime 0 movestogo 99999999999",
        "go wtime 1 btime 1 winc 99999999999999999 binc -99999999999999",
        "go wtime -99999999999999999999 movestogo 3",
        "go wtime 10 movestogo 1",
    };
    for (const char* line : lines) {
        const TimePlan p = plan_for(line);
        EXPECT_GE(p.hard_limit_us, -MOVE_RESERVE_US) << line;
        EXPECT_LT(p.hard_limit_us, INF_TIME) << line;
        EXPECT_GE(p.target_us, 5000) << line;
        EXPECT_LT(p.target_us, INF_TIME) << line;
    }
}

TEST(TimePlan, ANegativeBaseTimeGivesANegativeHardLimitThatSaturates) {
    // The period began with a negative clock; a later clock of many years
    // in the same period makes 3 * hard * w far beyond any integer.
    TimePeriod period;
    plan_time(read_go_words("go wtime -1000", false), 0, 0, true, period);
    ASSERT_LT(period.base_time_us[0], 0);
    for (const char* line : {"go wtime 5000", "go wtime 99999999999999"}) {
        const TimePlan p = plan_time(read_go_words(line, false), 0, 0, false, period);
        EXPECT_LT(p.hard_limit_us, 0) << line << ": the search stops at its first poll";
        EXPECT_GE(p.hard_limit_us, -INF_TIME) << line;
        EXPECT_GE(p.target_us, 5000) << line;
        EXPECT_LT(p.target_us, INF_TIME) << line;
    }
}

TEST(TimePlan, PeriodKeepsItsBaseUntilMovesToGoRises) {
    TimePeriod period;
    const GoWords first = read_go_words("go wtime 600000 btime 600000 movestogo 40", false);
    plan_time(first, 0, 0, true, period);
    EXPECT_EQ(period.base_moves_to_go, 40);
    EXPECT_EQ(period.base_time_us[0], 599500000);
    // Later in the period with more time per move than at its start.
    const GoWords later = read_go_words("go wtime 500000 btime 500000 movestogo 20", false);
    const TimePlan p = plan_time(later, 0, 0, false, period);
    EXPECT_EQ(period.base_moves_to_go, 40);
    EXPECT_GT(p.time_ratio, 1.0f);
    // A new period once moves-to-go goes up again.
    plan_time(read_go_words("go wtime 300000 movestogo 40", false), 0, 0, false, period);
    EXPECT_EQ(period.base_time_us[0], 299500000);
}

TEST(GoWords, ReadsEveryWordAndIgnoresTheRest) {
    const GoWords w = read_go_words(
        "go wtime 1000 btime 2000 winc 30 binc 40 movestogo 7 depth 9 junk 5 movetime 3000", true);
    EXPECT_EQ(w.time_us[0], 1000000);
    EXPECT_EQ(w.time_us[1], 2000000);
    EXPECT_EQ(w.increment_us[0], 30000);
    EXPECT_EQ(w.increment_us[1], 40000);
    EXPECT_EQ(w.moves_to_go, 7);
    EXPECT_EQ(w.depth_limit, 9);
    EXPECT_EQ(w.movetime_hard_us, 2970000); // 2990 ms before
    EXPECT_FALSE(w.ponder);
    EXPECT_FALSE(w.infinite);
    EXPECT_TRUE(read_go_words("go ponder", true).ponder);
    EXPECT_FALSE(read_go_words("go ponder", false).ponder);
    EXPECT_TRUE(read_go_words("go wtime 5 infinite", false).infinite);
}

TEST(GoWords, DepthAndMovetimeEdges) {
    EXPECT_EQ(read_go_words("go depth 0", false).depth_limit, 1);
    EXPECT_EQ(read_go_words("go depth -7", false).depth_limit, 1);
    EXPECT_EQ(read_go_words("go depth", false).depth_limit, 1);
    EXPECT_EQ(read_go_words("go depth 99999999999999", false).depth_limit, INT_MAX);
    // As 1 ms (-9 ms before the reserve).
    EXPECT_EQ(read_go_words("go movetime 0", false).movetime_hard_us, -29000);
    EXPECT_EQ(read_go_words("go movetime 50", false).movetime_hard_us, 20000);
    EXPECT_EQ(read_go_words("go", false).depth_limit, 255);
}

// nodes and mate take a count (a negative one, or none, is no limit), and
// searchmoves takes every word up to the next word of go.
TEST(GoWords, NodesMateAndSearchmoves) {
    const struct {
        const char* line;
        uint64_t nodes;
        int mate;
        std::vector<std::string> moves;
        int depth;
    } cases[] = {
        {"go nodes 1", 1, 0, {}, 255},
        {"go nodes 0", 0, 0, {}, 255},
        {"go nodes -5", 0, 0, {}, 255},
        {"go nodes 99999999999999999999", uint64_t(1) << 62, 0, {}, 255},
        {"go mate 3", 0, 3, {}, 255},
        {"go mate -2", 0, 0, {}, 255},
        {"go mate 99999999999", 0, 1000, {}, 255},
        {"go searchmoves e2e4 d2d4 depth 5", 0, 0, {"e2e4", "d2d4"}, 5},
        {"go depth 3 searchmoves e2e4 e2e4 zz nodes 7", 7, 0, {"e2e4", "e2e4", "zz"}, 3},
        {"go searchmoves a2a3 searchmoves h2h3 mate 2", 0, 2, {"a2a3", "h2h3"}, 255},
        {"go searchmoves infinite", 0, 0, {}, 255},
        {"go searchmoves", 0, 0, {}, 255},
        {"go searchmoves wtime 100 e2e4", 0, 0, {}, 255},
    };
    for (const auto& c : cases) {
        const GoWords w = read_go_words(c.line, false);
        EXPECT_EQ(w.node_limit, c.nodes) << c.line;
        EXPECT_EQ(w.mate_limit, c.mate) << c.line;
        EXPECT_EQ(w.depth_limit, c.depth) << c.line;
        std::vector<std::string> moves;
        for (int i = 0; i < w.search_move_word_count; ++i)
            moves.emplace_back(w.search_move_words[i]);
        EXPECT_EQ(moves, c.moves) << c.line;
    }
    EXPECT_TRUE(read_go_words("go searchmoves e2e4 infinite", false).infinite);
    EXPECT_TRUE(read_go_words("go searchmoves e2e4 ponder", true).ponder);
    // No more words than a position has moves are kept.
    std::string many = "go searchmoves";
    for (int i = 0; i < MAX_SEARCH_MOVES + 40; ++i)
        many += " a2a3";
    EXPECT_EQ(read_go_words(many + " depth 4", false).search_move_word_count, MAX_SEARCH_MOVES);
    EXPECT_EQ(read_go_words(many + " depth 4", false).depth_limit, 4);
}

// Which searches wait for stop: only those told "infinite" (a ponder search
// waits through its own flag).
TEST(GoWords, InfiniteSearches) {
    const struct {
        const char* line;
        bool infinite;
    } cases[] = {
        {"go", false},
        {"go nodes 1000", false},
        {"go infinite", true},
        {"go infinite depth 5", true},
        {"go ponder infinite", true},
        {"go ponder", false},
        {"go depth 5", false},
        {"go movetime 100", false},
        {"go wtime 1000 btime 1000", false},
    };
    for (const auto& c : cases) {
        parse_go(c.line);
        EXPECT_EQ(limits().infinite_search, c.infinite) << c.line;
    }
    limits().pondering = false;
}

} // namespace
