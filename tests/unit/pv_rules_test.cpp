// Rules of the PV node, the root and the driver at their edges: the singular
// test of the PV hash move, the move slot after an exact table answer, the
// score-drop margin and the first-move fail low of a root iteration, the node
// kind of the root's zero-window tests, when the root writes its lines, the
// instant move's conditions and the easy move of the first iteration.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/hooks.h"
#include "board/make.h"
#include "platform/platform.h"
#include "position_helpers.h"
#include "search/driver.h"
#include "search/root.h"
#include "search/search_state.h"
#include "search_root.h"
#include "uci/new_game.h"

namespace {

using board_fixture::move_code;
using search_root::find_entry;
using search_root::key_after;
using search_root::mirror_fen;
using search_root::mirror_move;

// A search root for White or, mirrored, for Black.
class Sides : public testing::TestWithParam<bool> {
  protected:
    bool black() const { return GetParam(); }
    void root(const std::string& white_fen) {
        search_root::set_root(black() ? mirror_fen(white_fen) : white_fen);
    }
    Move move(const char* text) const {
        return black() ? mirror_move(move_code(text)) : move_code(text);
    }
    // An exact result for the position after m, deep enough for any search.
    static void exact_after(Move m, Score v) {
        play_move(m);
        tt_store_exact(0, 250, v);
        take_back_move(m);
    }
    static uint64_t exclusion_key_of(Move m) {
        return position().white_to_move ? exclusion_key<White>(m) : exclusion_key<Black>(m);
    }
    // The hash move, with a deep upper bound so that no internal deepening runs.
    static void hash_move_is(Move m) {
        tt_store_lower(current().hash_key, m, 1, -MATE);
        tt_store_upper(current().hash_key, 250, MATE);
    }
};

using PvRules = Sides;

// Kh2 is White's only move (the rook holds the g-file).
const std::string ONE_MOVE = "k5r1/8/8/8/8/8/8/7K w - - 0 1";

TEST_P(PvRules, TheSingularTestOfThePvHashMoveSearchesAtDepthMinusHalfCappedAt12) {
    struct Case {
        int depth, exclusion_depth; // 0: no exclusion search
    };
    const Case cases[] = {{16, 8}, {20, 10}, {24, 12}, {26, 14}, {30, 18}, {14, 0}};
    for (const Case& c : cases) {
        root(ONE_MOVE);
        const Move only = move("h1h2");
        hash_move_is(only);
        exact_after(only, 0);
        EXPECT_EQ(0, search_root::pv(-100, 100, c.depth));
        const TransEntry* e = find_entry(exclusion_key_of(only));
        if (c.exclusion_depth == 0) {
            EXPECT_EQ(nullptr, e) << "depth " << c.depth;
        } else {
            ASSERT_NE(nullptr, e) << "depth " << c.depth;
            EXPECT_EQ(c.exclusion_depth, e->upper_depth) << "depth " << c.depth;
        }
    }
}

// In check from the rook on a1: Kxg2 is the only evasion; without the rook
// on g2, Kg2 and Kh2 are two.
const std::string ONE_EVASION = "k7/8/8/8/8/8/6r1/r6K w - - 0 1";
const std::string TWO_EVASIONS = "k7/8/8/8/8/8/8/r6K w - - 0 1";

TEST_P(PvRules, InCheckAnOnlyEvasionIsExtendedWithoutASingularTest) {
    const struct {
        const std::string* fen;
        const char *hash, *other;
        bool singular_test;
    } cases[] = {
        {&ONE_EVASION, "h1g2", nullptr, false},
        {&TWO_EVASIONS, "h1h2", "h1g2", true},
    };
    for (const auto& c : cases) {
        root(*c.fen);
        const Move hash = move(c.hash);
        hash_move_is(hash);
        exact_after(hash, 0);
        if (c.other) tt_store_lower(key_after(move(c.other)), make_move_code(A7, A6), 250, 29000);
        search_root::pv(-100, 100, 16);
        EXPECT_EQ(c.singular_test, find_entry(exclusion_key_of(hash)) != nullptr) << c.hash;
    }
}

TEST_P(PvRules, AnExactAnswerFromTheTableLeavesItsMoveInTheMoveSlot) {
    root("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    const Move stored = move("d1d7");
    tt_store_exact(stored, 12, 345);
    next_move_slot() = 0;
    EXPECT_EQ(345, search_root::pv(-100, 100, 10));
    EXPECT_EQ(stored, next_move_slot());
}

// The root's output and results, the lines written counted by kind.
struct LinesSeen {
    int depth = 0, currmove = 0, pv = 0;
};
LinesSeen seen;

class RootRules : public Sides {
  protected:
    void SetUp() override {
        saved_ = search_report();
        search_report() = {[](int) {}, [](int) { ++seen.depth; },
                           [](Move, int) { ++seen.currmove; },
                           [](int64_t, Score, Score, Score) { ++seen.pv; }, [] {}};
        seen = {};
        saved_target_ = limits().target_us;
        saved_start_ = search_state().search_start_us;
    }
    void TearDown() override {
        search_report() = saved_;
        limits().target_us = saved_target_;
        search_state().search_start_us = saved_start_;
    }
    void root_moves_of(const std::string& white_fen) {
        root(white_fen);
        search_state().iteration_score = -MATE;
        search_state().best_move = 0;
        search_state().best_score = 0;
        search_state().score_dropped = search_state().easy_move = search_state().best_changed =
            false;
        if (black()) {
            generate_root_moves<Black>();
            finish_root_moves<Black>(0);
        } else {
            generate_root_moves<White>();
            finish_root_moves<White>(0);
        }
    }
    Score search(Score alpha, Score beta, int depth) const {
        return black() ? root_search<Black>(alpha, beta, depth)
                       : root_search<White>(alpha, beta, depth);
    }

  private:
    SearchReport saved_;
    int64_t saved_target_ = 0, saved_start_ = 0;
};

// The capture of the hanging rook comes first and is clearly best.
const std::string ROOK_HANGS = "4k3/8/8/8/8/2r5/8/1N2K3 w - - 0 1";
// Rxd5 takes a hanging queen; after any other move Black stays a queen for a
// rook up.
const std::string QUEEN_HANGS_AT_ROOT = "4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1";

TEST_P(RootRules, TheScoreCountsAsDroppedWhenTheBestIsMoreThan25BelowTheLastIteration) {
    root_moves_of(ROOK_HANGS);
    const Score v = search(-MATE, MATE, 2);
    struct Case {
        int last_iteration_above; // iteration_score - v
        bool dropped;
    };
    const Case cases[] = {{-100, false}, {24, false}, {25, false}, {26, true}, {200, true}};
    for (const Case& c : cases) {
        root_moves_of(ROOK_HANGS);
        search_state().iteration_score = v + c.last_iteration_above;
        search_state().easy_move = true;
        EXPECT_EQ(v, search(-MATE, MATE, 2));
        EXPECT_EQ(c.dropped, search_state().score_dropped) << c.last_iteration_above;
        EXPECT_EQ(!c.dropped, search_state().easy_move)
            << c.last_iteration_above << ": a drop ends the easy move";
    }
}

TEST_P(RootRules, OnlyTheFirstMoveFailingLowDropsTheScore) {
    // Every move after Nxc3 fails low in its zero-window test.
    root_moves_of(ROOK_HANGS);
    search_state().easy_move = true;
    search(-MATE, MATE, 4);
    EXPECT_EQ(move("b1c3"), search_state().best_move);
    EXPECT_FALSE(search_state().score_dropped);
    EXPECT_TRUE(search_state().easy_move);
}

TEST_P(RootRules, ZeroWindowTestsOfRootMovesAreCutNodesFromEightHalfPliesOn) {
    // The second root move's child, far above its beta: a cut node stores
    // its null-move cutoff, the shallow node answers with its static score
    // and stores nothing.
    for (int depth : {9, 10}) {
        root_moves_of(QUEEN_HANGS_AT_ROOT);
        const Move second = Move(root_moves()[1] & MOVE_MASK);
        search(-MATE, MATE, depth);
        EXPECT_EQ(depth - 2 > 7, find_entry(key_after(second)) != nullptr) << "depth " << depth;
    }
}

TEST_P(RootRules, LinesAreWrittenFromTheirDepthsOn) {
    // Far below the window every move fails low at once.
    struct Case {
        int depth;
        int64_t target;
        bool depth_line, move_lines, pv_line;
    };
    const Case cases[] = {
        {8, 1000000, false, false, false},
        {9, 1000000, true, false, false},
        {9, 500000, false, false, false},
        {10, 1000000, true, false, false},
        // The 32-bit build writes the first move's line from depth 11 on a
        // clock above 0.5 s, from 19 on one above 0.05 s.
        {11, 1000000, true, false, is_32bit_build},
        {18, 1000000, true, false, is_32bit_build},
        {18, 500000, false, false, false},
        {19, 1000000, true, true, true},
        {19, 500000, false, true, is_32bit_build},
        {19, 50000, false, true, false},
    };
    for (const Case& c : cases) {
        root_moves_of(ROOK_HANGS);
        limits().target_us = c.target;
        search_state().search_start_us =
            now_us() - 5000000; // the 32-bit build waits 4 s for move lines
        seen = {};
        search(5000, 5001, c.depth);
        EXPECT_EQ(c.depth_line, seen.depth == 1) << "depth " << c.depth;
        EXPECT_EQ(c.move_lines, seen.currmove > 0) << "depth " << c.depth;
        EXPECT_EQ(c.pv_line, seen.pv > 0) << "depth " << c.depth;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSides, PvRules, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param_info) {
                             return param_info.param ? std::string("Black") : std::string("White");
                         });
INSTANTIATE_TEST_SUITE_P(BothSides, RootRules, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param_info) {
                             return param_info.param ? std::string("Black") : std::string("White");
                         });

// The driver: what a search remembers and plays at once, and the easy move
// of its first iteration, seen from the clock check after each iteration.
std::vector<int> checks;
std::vector<bool> easy_at_check;
std::vector<Score> score_at_check;
struct Flags {
    Score iteration;
    bool dropped, changed;
};
std::vector<Flags> flags_at_check;
bool mark_changed_after_first = false;
// Added to the score of depth 12: the iteration at depth 14 starts its
// window from there.
Score pretended_offset = 0;
int searches_at_depth_14 = 0;
void after_iteration(int a) {
    checks.push_back(a);
    easy_at_check.push_back(search_state().easy_move);
    score_at_check.push_back(search_state().best_score);
    flags_at_check.push_back({search_state().iteration_score, search_state().score_dropped,
                              search_state().best_changed});
    if (a == 1 && mark_changed_after_first) search_state().best_changed = true;
    if (a == 6) search_state().best_score += pretended_offset;
    if (a == limits().depth_limit) stop_search();
}

class DriverRules : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = search_report();
        search_report() = {after_iteration,
                           [](int plies) {
                               if (plies == 7) ++searches_at_depth_14;
                           },
                           [](Move, int) {}, [](int64_t, Score, Score, Score) {}, [] {}};
        helpers::output_of([] { new_game(true); });
        limits().hard_limit_us = limits().target_us = limits().easy_limit_us =
            limits().stable_limit_us = INF_TIME;
        limits().pondering = limits().analysis_mode = false;
        pretended_offset = 0;
        mark_changed_after_first = false;
        checks.clear();
        easy_at_check.clear();
    }
    void TearDown() override {
        search_report() = saved_;
        limits().depth_limit = 255;
    }
    static void search(int plies) {
        checks.clear();
        easy_at_check.clear();
        score_at_check.clear();
        flags_at_check.clear();
        searches_at_depth_14 = 0;
        limits().depth_limit = plies;
        search_go();
    }

  private:
    SearchReport saved_;
};

// Rxd5 takes a hanging queen: far better than any other move.
constexpr const char* QUEEN_HANGS = "4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1";

TEST_F(DriverRules, TheInstantMoveNeedsEveryCondition) {
    const struct {
        const char* what;
        const char* move;
        int depth, previous;
        Score score;
        bool full, deeper_other_move, instant;
    } cases[] = {
        {"all conditions", "d1d5", 14, 20, 450, true, false, true},
        {"previous search at 18 half plies", "d1d5", 12, 18, 450, true, false, true},
        {"a score of 24999", "d1d5", 14, 20, 24999, true, false, true},
        {"a score of 25000", "d1d5", 14, 20, 25000, true, false, false},
        {"the previous search was an instant move", "d1d5", 14, 20, 450, false, false, false},
        {"a deeper entry names another move", "d1d5", 14, 20, 450, true, true, false},
        {"a deeper upper bound names another move", "d1d5", 14, 20, 450, true, true, false},
        {"not a move here, all others far worse", "d1d8", 14, 20, 2000, true, false, false},
    };
    for (const auto& c : cases) {
        helpers::output_of([] { new_game(true); });
        helpers::set_fen(QUEEN_HANGS);
        tt_store_exact(move_code(c.move), c.depth, c.score);
        if (c.deeper_other_move) {
            // The move of a bound as deep as its deeper side.
            const bool upper = std::string(c.what).find("upper") != std::string::npos;
            tt_store_lower(current().hash_key, move_code("e1e2"), upper ? 1 : 30, -500);
            if (upper) tt_store_upper(current().hash_key, 30, 500);
        }
        game().previous_depth = c.previous;
        game().previous_search_full = c.full;
        search(2);
        EXPECT_EQ(c.instant, checks.empty()) << c.what;
        if (c.instant) {
            EXPECT_EQ(move_code(c.move), search_state().best_move) << c.what;
        } else {
            EXPECT_EQ(move_code("d1d5"), search_state().best_move) << c.what;
        }
    }
}

TEST_F(DriverRules, TheFirstIterationMarksALoneMoveAsEasy) {
    const struct {
        const char* fen;
        bool easy;
    } cases[] = {
        {"k5r1/8/8/8/8/8/8/7K w - - 0 1", true},                             // Kh2 only
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false}, // many close moves
    };
    for (const auto& c : cases) {
        // The search ends after depth 2, so the mark stays for the next search
        // to clear.
        helpers::set_fen(c.fen);
        search(1);
        ASSERT_EQ(std::vector<int>({1}), checks) << c.fen;
        EXPECT_EQ(c.easy, easy_at_check[0]) << c.fen << ": after depth 2";
    }
}

TEST_F(DriverRules, AFailingAspirationWindowWidensByDeltasGrowingByHalf) {
    // At the 99th half-move every move draws at once, so every iteration
    // scores 0. The iteration at depth 14 starts its window (score - 8,
    // score + 8) from a score pretended to be off by so much; each failure
    // moves the failing side by delta (8, 12, 18, 27, 40, 60, ...): the bound
    // passes 0 after so many searches.
    struct Case {
        Score offset;
        int searches;
    };
    const Case cases[] = {
        {7, 1},
        {8, 2},
        {15, 2},
        {16, 3},
        {27, 3},
        {28, 4},
        {112, 6},
        {113, 7},
        {-7, 1},
        {-8, 2},
        {-112, 6},
        {-113, 7},
        // Beyond 25000 either way the iteration takes the full window.
        {25000, 20},
        {25001, 1},
        {-25000, 20},
        {-25001, 1},
    };
    for (const Case& c : cases) {
        helpers::output_of([] { new_game(true); });
        helpers::set_fen("8/8/3k4/8/8/2NK4/8/8 w - - 99 60");
        pretended_offset = c.offset;
        search(7);
        ASSERT_EQ(7u, score_at_check.size());
        EXPECT_EQ(c.searches, searches_at_depth_14) << "off by " << c.offset;
        EXPECT_EQ(0, score_at_check[5]);
        EXPECT_EQ(0, score_at_check[6]);
    }
}

// Every move of this root draws at once (the 99th half-move).
constexpr const char* ALL_MOVES_DRAW = "8/8/3k4/8/8/2NK4/8/8 w - - 99 60";

TEST_F(DriverRules, TheInstantMoveNeedsEveryOtherMoveMoreThan50Worse) {
    // The others score 0; the remembered move is played at once only when
    // they stay below its score - 50, tested by an exclusion search of the
    // previous depth - 6.
    const Move knight = move_code("c3e4");
    for (Score score : {50, 51}) {
        helpers::output_of([] { new_game(true); });
        helpers::set_fen(ALL_MOVES_DRAW);
        tt_store_exact(knight, 20, score);
        game().previous_depth = 22;
        game().previous_search_full = true;
        search(2);
        EXPECT_EQ(score > 50, checks.empty()) << "score " << score;
        const TransEntry* e = find_entry(exclusion_key<White>(knight));
        ASSERT_NE(nullptr, e) << "score " << score;
        EXPECT_EQ(16, std::max(e->lower_depth, e->upper_depth)) << "score " << score;
    }
}

TEST_F(DriverRules, EachSearchAdvancesTheTableAgeAndRemembersItsDepth) {
    for (uint8_t age : {uint8_t(7), uint8_t(255)}) {
        helpers::set_fen(ALL_MOVES_DRAW);
        tt_age = age;
        search(3);
        EXPECT_EQ(uint8_t(age + 1), tt_age);
        EXPECT_EQ(6, search_state().depth_reached);
        EXPECT_EQ(6, game().previous_depth);
    }
}

TEST_F(DriverRules, EachIterationStartsWithFreshFlagsAndEndsWithItsScoreRemembered) {
    // Down a queen: a first score far below 0, which is no drop from the
    // start of the search.
    helpers::set_fen("3qk3/8/8/8/8/8/8/4K3 w - - 0 1");
    mark_changed_after_first = true;
    search(3);
    ASSERT_EQ(3u, flags_at_check.size());
    EXPECT_LT(score_at_check[0], -500);
    EXPECT_FALSE(flags_at_check[0].dropped) << "no drop in the first iteration";
    for (size_t i = 0; i < flags_at_check.size(); ++i)
        EXPECT_EQ(score_at_check[i], flags_at_check[i].iteration) << "iteration " << i + 1;
    helpers::set_fen(ALL_MOVES_DRAW);
    search(2);
    ASSERT_EQ(2u, flags_at_check.size());
    EXPECT_FALSE(flags_at_check[1].changed) << "cleared for the second iteration";
}

TEST_F(DriverRules, TheFirstIterationMarksABestMove200AboveTheRunnerUpAsEasy) {
    // At the 99th half-move every move but the capture draws; the capture is
    // searched first and answered from the table with the score given here.
    // After depth 2 the list holds the first drawing move (0), then the
    // capture (the later drawing moves did not raise alpha): easy when the
    // first entry is at least 200 << 16 above the second (whole entries, the
    // move in the low bits, compared unsigned).
    for (Score capture_score : {-199, -200, -201, -500}) {
        helpers::output_of([] { new_game(true); });
        helpers::set_fen("8/8/3k4/8/4p3/2N5/8/3K4 w - - 99 60");
        const Move capture = move_code("c3e4");
        play_move(capture);
        tt_store_exact(0, 250, -capture_score);
        take_back_move(capture);
        search(1);
        ASSERT_EQ(capture, Move(root_moves()[1] & MOVE_MASK)) << capture_score;
        const bool first_code_higher = (root_moves()[0] & 0xffff) >= (root_moves()[1] & 0xffff);
        const bool easy = capture_score < -200 || (capture_score == -200 && first_code_higher);
        EXPECT_EQ(easy, easy_at_check[0]) << "capture scores " << capture_score;
    }
}

} // namespace
