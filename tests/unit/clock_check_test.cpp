// The rules of the clock check: the depth limit, the hard limit at every
// check, the soft limits only between iterations from the eighth on, the one
// extension a generous clock allows, pondering, and the info time interval.
#include <gtest/gtest.h>

#include "board/position.h"
#include "search/search_state.h"
#include "uci/go_command.h"
#include "uci/time_manager.h"

namespace {

// Planned 1 s: easy at 0.25 s, stable at 0.75 s, hard at 5 s.
constexpr int64_t TARGET = 1000000, EASY = 250000, STABLE = 750000, HARD = 5000000;

struct Flags {
    bool dropped = false, changed = false, easy = false, ponder = false;
    float ratio = 1.0f;
    bool extension_spent = false;
};

class ClockCheck : public testing::Test {
  protected:
    void SetUp() override {
        limits().depth_limit = 255;
        limits().hard_limit_us = HARD;
        limits().target_us = TARGET;
        limits().easy_limit_us = EASY;
        limits().stable_limit_us = STABLE;
        search_state().last_info_time_us = 0;
    }
    void TearDown() override {
        limits().depth_limit = 255;
        limits().hard_limit_us = limits().target_us = limits().easy_limit_us =
            limits().stable_limit_us = INF_TIME;
        search_state().score_dropped = search_state().best_changed = search_state().easy_move =
            limits().pondering = search_state().extension_used = false;
        limits().time_ratio = 1.0f;
    }
    static void set(const Flags& f) {
        search_state().score_dropped = f.dropped;
        search_state().best_changed = f.changed;
        search_state().easy_move = f.easy;
        limits().pondering = f.ponder;
        limits().time_ratio = f.ratio;
        search_state().extension_used = f.extension_spent;
    }
};

TEST_F(ClockCheck, StopRules) {
    const struct {
        const char* rule;
        int a;
        int64_t elapsed;
        Flags flags;
        bool stop;
    } cases[] = {
        // The hard limit: at every check, once passed.
        {"hard limit reached", 0, HARD, {.changed = true}, false},
        {"hard limit passed", 0, HARD + 1, {.changed = true}, true},
        {"hard limit passed in iteration 1", 1, HARD + 1, {.changed = true}, true},
        // The soft limits wait for the eighth iteration; polls pass 0.
        {"target in iteration 7", 7, TARGET, {.changed = true}, false},
        {"target in iteration 8", 8, TARGET, {.changed = true}, true},
        {"target at a poll", 0, TARGET, {.changed = true}, false},
        {"target, a below 0", -1, TARGET, {.changed = true}, true},
        // The target.
        {"before the target", 8, TARGET - 1, {.changed = true}, false},
        {"target after a score drop", 8, TARGET, {.dropped = true}, false},
        {"hard limit after a score drop", 8, HARD + 1, {.dropped = true}, true},
        // The easy limit.
        {"easy limit", 8, EASY, {.changed = true, .easy = true}, true},
        {"before the easy limit", 8, EASY - 1, {.changed = true, .easy = true}, false},
        {"easy limit without an easy move", 8, EASY, {.changed = true}, false},
        {"easy limit after a score drop", 8, EASY, {.dropped = true, .easy = true}, true},
        // The stable limit: the best move and the score held.
        {"stable limit", 8, STABLE, {}, true},
        {"before the stable limit", 8, STABLE - 1, {}, false},
        {"stable limit, best move changed", 8, STABLE, {.changed = true}, false},
        {"stable limit, score dropped", 8, STABLE, {.dropped = true}, false},
        // The one extension: more time per move than at the period's start.
        {"extension, ratio 1.06", 8, TARGET, {.changed = true, .ratio = 1.06f}, false},
        {"no extension at ratio 1.05", 8, TARGET, {.changed = true, .ratio = 1.05f}, true},
        {"extension spent",
         8,
         TARGET,
         {.changed = true, .ratio = 2.0f, .extension_spent = true},
         true},
        {"the extension never passes the hard limit",
         8,
         HARD + 1,
         {.changed = true, .ratio = 2.0f},
         true},
        // Pondering: no time limit at all.
        {"pondering past the hard limit", 8, HARD * 10, {.ponder = true}, false},
    };
    for (const auto& c : cases) {
        set(c.flags);
        const ClockVerdict v = clock_verdict(c.a, c.elapsed, 0);
        EXPECT_EQ(v.stop, c.stop) << c.rule;
    }
}

TEST_F(ClockCheck, TheExtensionIsSpentOnce) {
    set({.changed = true, .ratio = 1.5f});
    EXPECT_FALSE(clock_verdict(8, TARGET, 0).stop);
    EXPECT_TRUE(search_state().extension_used);
    EXPECT_TRUE(clock_verdict(9, TARGET, 0).stop);
    // A check that stops on the hard limit leaves the extension unspent.
    set({.changed = true, .ratio = 1.5f});
    EXPECT_TRUE(clock_verdict(8, HARD + 1, 0).stop);
    EXPECT_FALSE(search_state().extension_used);
}

TEST_F(ClockCheck, TheDepthLimitStopsAtItsIterationEvenWhilePondering) {
    limits().depth_limit = 3;
    for (bool ponder : {false, true}) {
        set({.changed = true, .ponder = ponder});
        EXPECT_FALSE(clock_verdict(2, 0, 0).stop) << ponder;
        EXPECT_TRUE(clock_verdict(3, 0, 0).stop) << ponder;
        EXPECT_FALSE(clock_verdict(0, 0, 0).stop) << ponder;
    }
    // It stops before the info time line is due.
    EXPECT_FALSE(clock_verdict(3, 0, 5000000).info_time);
}

// The node limit counts every node and ends the search at any check; the
// mate limit looks at a finished iteration's score, a mate for the side to
// move in that many moves or fewer.
TEST_F(ClockCheck, NodeAndMateLimits) {
    const struct {
        const char* rule;
        uint64_t node_limit;
        int mate_limit;
        int a;
        uint64_t nodes;
        Score best;
        bool reached;
    } cases[] = {
        {"no limit", 0, 0, 1, 1000, MATE - 1, false},
        {"nodes short of the limit", 1000, 0, 0, 999, 0, false},
        {"nodes at the limit, at a poll", 1000, 0, 0, 1000, 0, true},
        {"nodes at the limit, after an iteration", 1000, 0, 3, 1000, 0, true},
        {"a limit of one node", 1, 0, 0, 1, 0, true},
        {"mate in three for a mate in three", 0, 3, 5, 10, MATE - 5, true},
        {"mate in one for a mate in three", 0, 3, 5, 10, MATE - 1, true},
        {"mate in four for a mate in three", 0, 3, 7, 10, MATE - 7, false},
        {"mated in two", 0, 3, 4, 10, -MATE + 4, false},
        {"no mate", 0, 3, 4, 10, 250, false},
        {"a mate score at a poll", 0, 3, 0, 10, MATE - 5, false},
    };
    const uint64_t saved[3] = {colour_nodes()[White], colour_nodes()[Black], null_nodes()};
    for (const auto& c : cases) {
        limits().node_limit = c.node_limit;
        limits().mate_limit = c.mate_limit;
        colour_nodes()[White] = c.nodes / 2;
        colour_nodes()[Black] = c.nodes - c.nodes / 2 - c.nodes / 10;
        null_nodes() = c.nodes / 10;
        search_state().best_score = c.best;
        EXPECT_EQ(search_limit_reached(c.a), c.reached) << c.rule;
    }
    limits().node_limit = 0;
    limits().mate_limit = 0;
    colour_nodes()[White] = saved[0];
    colour_nodes()[Black] = saved[1];
    null_nodes() = saved[2];
}

TEST_F(ClockCheck, InfoTimeOncePerSecond) {
    const struct {
        int64_t last, since_start;
        bool due;
    } cases[] = {
        {0, 1000000, false},
        {0, 1000001, true},
        {3000000, 4000000, false},
        {3000000, 4000001, true},
    };
    set({.changed = true, .ponder = true}); // pondering does not hold it back
    for (const auto& c : cases) {
        search_state().last_info_time_us = c.last;
        EXPECT_EQ(clock_verdict(0, 0, c.since_start).info_time, c.due)
            << c.last << " " << c.since_start;
    }
}

} // namespace
