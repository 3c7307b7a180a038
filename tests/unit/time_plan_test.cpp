// Thinking-time plans for the clocks a controller sends.
#include <gtest/gtest.h>

#include <climits>

#include "search/control.h"
#include "uci/go_command.h"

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
        // Negative clocks and increments count as nothing.
        {"go wtime -5000 winc -100", 0, 10000, 5000},
        // Forty moves in ten minutes at the start of the period.
        {"go wtime 600000 movestogo 40", 0, 89925006, 14987501},
    };
    for (const PlanCase& c : cases) {
        const TimePlan p = plan_for(c.line, c.side);
        EXPECT_EQ(p.hard_limit_us, c.hard) << c.line;
        EXPECT_EQ(p.target_us, c.target) << c.line;
        EXPECT_EQ(p.easy_limit_us, c.target / 4) << c.line;
        EXPECT_EQ(p.stable_limit_us, 3 * c.target / 4) << c.line;
        EXPECT_FALSE(p.analysis_mode) << c.line;
    }
}

TEST(TimePlan, MovetimeAndDepthLeaveNoSoftLimits) {
    const TimePlan movetime = plan_for("go movetime 1000");
    EXPECT_EQ(movetime.hard_limit_us, 990000);
    EXPECT_EQ(movetime.target_us, INF_TIME);
    EXPECT_EQ(movetime.analysis_mode, is_32bit_build);
    const TimePlan depth = plan_for("go depth 6");
    EXPECT_EQ(depth.hard_limit_us, INF_TIME);
    EXPECT_EQ(depth.analysis_mode, is_32bit_build);
    // A depth deeper than the search ever goes is a limit all the same.
    EXPECT_EQ(plan_for("go depth 300").analysis_mode, is_32bit_build);
    EXPECT_EQ(plan_for("go depth 99999999999").analysis_mode, is_32bit_build);
    EXPECT_TRUE(plan_for("go").analysis_mode);
    EXPECT_TRUE(plan_for("go infinite").analysis_mode);
    // A clock for the other side only is no clock for the side to move.
    EXPECT_TRUE(plan_for("go btime 1000", 0).analysis_mode);
}

TEST(TimePlan, PonderingEarnsMoreTime) {
    const TimePlan always = plan_for("go wtime 60000", 0, 6);
    const TimePlan none = plan_for("go wtime 60000", 0, 0);
    EXPECT_GT(always.target_us, none.target_us);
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
        EXPECT_GE(p.hard_limit_us, 10000) << line;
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
    EXPECT_EQ(w.movetime_hard_us, 2990000);
    EXPECT_FALSE(w.ponder);
    EXPECT_TRUE(read_go_words("go ponder", true).ponder);
    EXPECT_FALSE(read_go_words("go ponder", false).ponder);
}

TEST(GoWords, DepthAndMovetimeEdges) {
    EXPECT_EQ(read_go_words("go depth 0", false).depth_limit, 1);
    EXPECT_EQ(read_go_words("go depth -7", false).depth_limit, 1);
    EXPECT_EQ(read_go_words("go depth", false).depth_limit, 1);
    EXPECT_EQ(read_go_words("go depth 99999999999999", false).depth_limit, INT_MAX);
    EXPECT_EQ(read_go_words("go movetime 0", false).movetime_hard_us, -9000);
    EXPECT_EQ(read_go_words("go", false).depth_limit, 255);
}

} // namespace
