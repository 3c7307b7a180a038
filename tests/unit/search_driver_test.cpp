// The search driver: iterations up to the depth limit, roots without a move,
// the game history seen in analysis, the instant move remembered from the
// previous search, and the answer of a search stopped before any score.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "board/hooks.h"
#include "board/make.h"
#include "board_fixture.h"
#include "position_helpers.h"
#include "search/driver.h"
#include "search/node_rules.h"
#include "search/root.h"
#include "search/search_state.h"
#include "search/tt.h"
#include "uci/new_game.h"

// Runs whole searches through search_go() on the global engine state and checks what they leave
// behind. The Driver fixture swaps the report and poll callbacks for recorders, and the tests read
// the recorded values together with search_state(), the game record and the key history. A test
// first sets a position with game() and then calls search(), whose depth limit becomes a stop
// request in check_between_iterations(). As this state outlives a test, SetUp() starts a new game
// with the clock limits at infinity, and TearDown() puts the callbacks back.
extern uint64_t debug_key;
namespace {

using board_fixture::move_code;

std::vector<int> iterations_checked; // the a of every clock check between iterations
int pv_lines = 0;
int bestmove_lines = 0;
bool poll_saw_no_best_move = false;

void check_between_iterations(int a) {
    iterations_checked.push_back(a);
    // With the limit at 3, the calls record 1, 2 and 3, and the stop request goes out with the 3.
    // The time limits are infinite here, so no clock ends the search earlier.
    if (a == limits().depth_limit) stop_search();
}
void stop_at_first_poll(int) {
    // The flag is read before the stop is requested, so it shows the state in which the poll found
    // the search: 0 means that no root move had been chosen yet.
    poll_saw_no_best_move = search_state().best_move == 0;
    stop_search();
}

class Driver : public testing::Test {
  protected:
    void SetUp() override {
        saved_report_ = search_report();
        saved_poll_ = input_poll();
        // The second and third callbacks do nothing. The fourth and fifth only count, so a test
        // can tell how many score lines and answers a search gave.
        search_report() = {check_between_iterations, [](int) {}, [](Move, int) {},
                           [](int64_t, Score, Score, Score) { ++pv_lines; },
                           [] { ++bestmove_lines; }};
        output_of_new_game();
        // Cleared after the new game, so that nothing reported while it was set up counts toward
        // the test.
        iterations_checked.clear();
        pv_lines = bestmove_lines = 0;
        limits().hard_limit_us = limits().target_us = limits().easy_limit_us =
            limits().stable_limit_us = INF_TIME;
        limits().pondering = limits().analysis_mode = false;
        limits().depth_limit = 255;
    }
    void TearDown() override {
        search_report() = saved_report_;
        input_poll() = saved_poll_;
        limits().pondering = limits().analysis_mode = false;
        limits().depth_limit = 255;
    }
    static void output_of_new_game() {
        helpers::output_of([] { new_game(true); });
    }
    static void game(const char* fen, std::initializer_list<const char*> moves = {}) {
        helpers::set_fen(fen);
        for (const char* m : moves)
            play_move(move_code(m));
    }
    static void search(int depth_in_plies) {
        limits().depth_limit = depth_in_plies;
        search_go();
    }

  private:
    SearchReport saved_report_;
    InputPoll saved_poll_;
};

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST_F(Driver, EachIterationIsTwoHalfPliesAndTheDepthLimitEndsTheSearch) {
    game(START);
    search(1);
    EXPECT_EQ(iterations_checked, std::vector<int>({1}));
    EXPECT_EQ(search_state().depth_reached, 2);
    game(START);
    search(3);
    // The first 1 is left from the search above, as the vector is not cleared in between; this
    // search added 1, 2 and 3. Three iterations of two half plies give the depth of 6.
    EXPECT_EQ(iterations_checked, std::vector<int>({1, 1, 2, 3}));
    EXPECT_EQ(search_state().depth_reached, 6);
    EXPECT_NE(search_state().best_move, 0);
    EXPECT_EQ(bestmove_lines, 2);
    EXPECT_EQ(ply_index(), ROOT_RECORD) << "the root sits in its fixed record";
}

TEST_F(Driver, ARootWithoutAMoveRunsNoIteration) {
    const struct {
        const char* fen;
        Score score;
    } cases[] = {
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", -MATE},
    };
    for (const auto& c : cases) {
        game(c.fen);
        pv_lines = bestmove_lines = 0;
        search(5);
        EXPECT_TRUE(iterations_checked.empty()) << c.fen;
        EXPECT_EQ(search_state().best_move, 0) << c.fen;
        EXPECT_EQ(search_state().best_score, c.score) << c.fen;
        EXPECT_EQ(pv_lines, 1) << c.fen << ": the score of the root, then bestmove NULL";
        EXPECT_EQ(bestmove_lines, 1) << c.fen;
    }
}

TEST_F(Driver, AnalysisCountsOnlyPositionsThatHaveAlreadyRepeated) {
    const auto knights = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};
    for (bool analysis : {false, true}) {
        game(START, knights);
        uint64_t keys[9];
        // Copied before the search, which moves the root to its fixed record and reuses the stack
        // above it. Eight half moves make nine positions: 0, 4 and 8 are equal, and so are 1 and
        // 5, 2 and 6, 3 and 7.
        for (int i = 0; i <= 8; ++i)
            keys[i] = ply_stack()[i].hash_key;
        limits().analysis_mode = analysis;
        search(1);
        ASSERT_EQ(key_history_top(), 8);
        for (int i = 0; i <= 8; ++i) {
            // The second visit of each position has no later repetition
            // below the root: in analysis it is forgotten.
            const bool forgotten = analysis && i >= 4 && i < 8;
            EXPECT_EQ(key_history()[i], forgotten ? 0 : keys[i])
                << "record " << i << " analysis " << analysis;
        }
    }
}

// Rxd5 takes a hanging queen: 450 and more better than any other move.
constexpr const char* QUEEN_HANGS = "4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1";

// The previous search went to `previous` half plies and left an exact entry
// for the root.
void remembered(const char* move, int depth, Score score, int previous = 20) {
    // The store takes no key and files the entry under the current position, so the root has to be
    // set up before this call.
    tt_store_exact(move_code(move), depth, score);
    game().previous_depth = previous;
    game().previous_search_full = true;
}

TEST_F(Driver, TheInstantMoveNeedsItsConditionsAndASingularMove) {
    // The first row meets the conditions, and the later ones spoil them: depth 13 where 14 is
    // enough, a previous depth of 17 where 20 is enough, or 25000, which counts as a mate. The
    // move d1d8 is impossible because the queen on d5 blocks the file.
    const struct {
        const char* what;
        const char* move;
        int depth, previous;
        Score score;
        bool analysis, ponder, instant;
    } cases[] = {
        {"singular and deep enough", "d1d5", 14, 20, 450, false, false, true},
        {"too shallow", "d1d5", 13, 20, 450, false, false, false},
        {"the previous search too shallow", "d1d5", 20, 17, 450, false, false, false},
        {"a mate score", "d1d5", 20, 20, 25000, false, false, false},
        {"in analysis", "d1d5", 20, 20, 450, true, false, false},
        {"while pondering", "d1d5", 20, 20, 450, false, true, false},
        {"another move is as good", "e1e2", 20, 20, -450, false, false, false},
        {"not a move here", "d1d8", 20, 20, 450, false, false, false},
    };
    for (const auto& c : cases) {
        output_of_new_game();
        game(QUEEN_HANGS);
        remembered(c.move, c.depth, c.score, c.previous);
        limits().analysis_mode = c.analysis;
        limits().pondering = c.ponder;
        iterations_checked.clear();
        search(2);
        EXPECT_EQ(iterations_checked.empty(), c.instant) << c.what;
        // When the entry is refused, the two iterations must find the rook's capture themselves,
        // even where the table proposed e1e2 or d1d8.
        EXPECT_EQ(search_state().best_move, c.instant ? move_code(c.move) : move_code("d1d5"))
            << c.what;
        if (c.instant) {
            EXPECT_EQ(search_state().best_score, c.score) << c.what;
            EXPECT_EQ(search_state().depth_reached, c.depth) << c.what;
        }
        // The leading :: is needed because Driver::game() hides the global function here. An
        // instant answer clears the flag, so the next search has to run in full.
        EXPECT_EQ(::game().previous_search_full, !c.instant) << c.what << ": no two in a row";
        limits().pondering = limits().analysis_mode = false;
    }
}

TEST_F(Driver, StoppedBeforeAnyScoreTheFirstRootMoveIsAnswered) {
    // Fourteen queens: the first root move's quiescence alone makes thousands
    // of White moves, so the first input poll comes before any move has a score.
    game("k7/8/qqqqqqq1/8/8/1QQQQQQQ/8/7K w - - 0 1");
    input_poll() = stop_at_first_poll;
    poll_saw_no_best_move = false;
    search(5);
    // Guards the premise: if a root move already had a score at the poll, the checks below would
    // cover a different case.
    ASSERT_TRUE(poll_saw_no_best_move);
    EXPECT_NE(search_state().best_move, 0);
    // The mask drops the bits that a root list entry carries beside the move code.
    EXPECT_EQ(search_state().best_move, Move(root_moves()[0] & MOVE_MASK));
    EXPECT_EQ(search_state().depth_reached, 0);
    EXPECT_EQ(search_state().best_score, current().eval)
        << "no iteration finished: the static score";
    EXPECT_EQ(pv_lines, 1) << "the answer comes with its line";
    EXPECT_EQ(bestmove_lines, 1);
    EXPECT_EQ(ply_index(), ROOT_RECORD) << "the abandoned search is unwound";
}

} // namespace
