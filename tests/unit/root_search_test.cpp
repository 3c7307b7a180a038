// The root: its legal move list in its fixed order, and one iteration over it
// with the results and time-control flags it leaves behind. Every case runs
// for both colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/root.h"
#include "search/search_state.h"
#include "search_root.h"

namespace {

using board_fixture::move_code;

// The principal-variation lines written during an iteration.
struct LineSeen {
    Score alpha, score, beta;
};
std::vector<LineSeen> lines_seen;
using search_root::mirror_fen;
using search_root::mirror_move;

class RootSearch : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        saved_ = search_report();
        search_report() = {[](int) {}, [](int) {}, [](Move, int) {},
                           [](int64_t, Score alpha, Score score, Score beta) {
                               lines_seen.push_back({alpha, score, beta});
                           },
                           [] {}};
        lines_seen.clear();
        saved_target_ = limits().target_us;
    }
    void TearDown() override {
        search_report() = saved_;
        limits().target_us = saved_target_;
        limits().analysis_mode = false;
    }
    bool black() const { return GetParam(); }
    void root(const std::string& white_fen) {
        search_root::set_root(black() ? mirror_fen(white_fen) : white_fen);
        search_state().iteration_score = -MATE;
        search_state().best_move = 0;
        search_state().best_score = 0;
        search_state().depth_reached = 0;
    }
    Move move(const char* text) const {
        const Move m = move_code(text);
        return black() ? mirror_move(m) : m;
    }
    bool finish(Move hash_move) {
        if (black()) {
            generate_root_moves<Black>();
            return finish_root_moves<Black>(hash_move);
        }
        generate_root_moves<White>();
        return finish_root_moves<White>(hash_move);
    }
    Score search(Score alpha, Score beta, int depth) {
        return black() ? root_search<Black>(alpha, beta, depth)
                       : root_search<White>(alpha, beta, depth);
    }
    static std::vector<Move> moves() {
        std::vector<Move> list;
        for (const ScoredMove* e = root_moves(); *e != 0; ++e)
            list.push_back(Move(*e & MOVE_MASK));
        return list;
    }

  private:
    SearchReport saved_;
    int64_t saved_target_ = 0;
};

// Captures: Qxb5 (rook by queen, key 16 * 5 - 9 = 71), Qxg4 (16 * 3 - 9 =
// 39), exd5 (15). The pawn on c2 is pinned by the bishop on a4.
constexpr const char* CAPTURES = "4k3/8/8/1r1p4/b3P1n1/8/2P1Q3/3K4 w - - 0 1";

TEST_P(RootSearch, CapturesByVictimAndAttackerThenTheQuietHashMoveFirst) {
    root(CAPTURES);
    ASSERT_TRUE(finish(move("d1e1")));
    const std::vector<Move> list = moves();
    ASSERT_GE(list.size(), 6u);
    EXPECT_EQ(list[0], move("d1e1")) << "a quiet hash move goes before the captures";
    EXPECT_EQ(list[1], move("e2b5"));
    EXPECT_EQ(list[2], move("e2g4"));
    EXPECT_EQ(list[3], move("e4d5"));
    for (Move m : list) {
        EXPECT_NE(m, move("c2c3")) << "pinned pawn";
        EXPECT_NE(m, move("c2c4")) << "pinned pawn";
    }
    // The quiet moves follow in descending order of their codes.
    for (size_t i = 5; i < list.size(); ++i)
        EXPECT_LT(list[i], list[i - 1]);
    EXPECT_EQ(list.size(), 17u) << "3 king, 12 queen and 2 pawn moves; the pinned pawn has none";
}

TEST_P(RootSearch, ACapturingHashMoveKeepsItsCaptureKey) {
    root(CAPTURES);
    ASSERT_TRUE(finish(move("e2g4")));
    const std::vector<Move> list = moves();
    EXPECT_EQ(list[0], move("e2b5"));
    EXPECT_EQ(list[1], move("e2g4"));
    EXPECT_EQ(list[2], move("e4d5"));
}

TEST_P(RootSearch, NoLegalMoveSettlesTheResultWithoutSearching) {
    const struct {
        const char* fen;
        Score score;
    } cases[] = {
        {"8/8/8/8/8/6k1/5q2/7K w - - 0 1", 0},     // stalemate
        {"8/8/8/8/8/6k1/6q1/7K w - - 0 1", -MATE}, // checkmate
    };
    for (const auto& c : cases) {
        root(c.fen);
        search_state().best_move = move("e2e4");
        search_state().best_score = 77;
        search_state().depth_reached = 6;
        EXPECT_FALSE(finish(0)) << c.fen;
        EXPECT_EQ(search_state().best_score, c.score) << c.fen;
        EXPECT_EQ(search_state().best_move, 0) << c.fen;
        EXPECT_EQ(search_state().depth_reached, 0) << c.fen;
    }
}

TEST_P(RootSearch, ShallowIterationScoresEveryMoveAndSortsByScore) {
    // Only the rook can be taken with profit; every move gets a full window.
    root("4k3/8/8/8/8/2r5/8/1N2K3 w - - 0 1");
    ASSERT_TRUE(finish(0));
    const Score v = search(-MATE, MATE, 2);
    EXPECT_EQ(search_state().best_move, move("b1c3"));
    EXPECT_EQ(search_state().best_score, v);
    EXPECT_EQ(search_state().depth_reached, 2);
    EXPECT_EQ(Move(root_moves()[0] & MOVE_MASK), move("b1c3"));
    EXPECT_EQ(Score(root_moves()[0] >> 16) - 0x8000, v) << "the score biased by 0x8000";
    for (const ScoredMove* e = root_moves() + 1; *e != 0; ++e)
        EXPECT_LE(*e >> 16, e[-1] >> 16) << "descending scores";
}

TEST_P(RootSearch, AFirstMoveFailingLowDropsTheScoreAndKeepsTheBestMove) {
    root("4k3/8/8/8/8/2r5/8/1N2K3 w - - 0 1");
    ASSERT_TRUE(finish(0));
    search_state().best_move = move("e1e2");
    search_state().best_score = 123;
    search_state().easy_move = true;
    const Score v = search(5000, 5001, 8);
    EXPECT_EQ(v, 5000) << "raised to alpha";
    EXPECT_TRUE(search_state().score_dropped);
    EXPECT_FALSE(search_state().easy_move);
    EXPECT_EQ(search_state().best_move, move("e1e2"));
    EXPECT_EQ(search_state().best_score, 123);
    EXPECT_EQ(search_state().depth_reached, 8) << "set for every iteration";
    for (const ScoredMove* e = root_moves(); *e != 0; ++e)
        EXPECT_EQ(Score(*e >> 16) - 0x8000, 5000) << "a fail low stores the start alpha";
}

TEST_P(RootSearch, AZeroWindowFailHighMarksTheBestAsChanged) {
    // Taking the defended pawn (the only capture, so searched first) loses
    // the queen; a later move beats it in its zero-window test.
    root("4k3/4p3/3p4/8/8/8/8/3QK3 w - - 0 1");
    ASSERT_TRUE(finish(0));
    ASSERT_EQ(moves()[0], move("d1d6"));
    search_state().easy_move = true;
    search_state().best_changed = false;
    search(-MATE, MATE, 4);
    EXPECT_TRUE(search_state().best_changed);
    EXPECT_FALSE(search_state().easy_move);
    EXPECT_NE(search_state().best_move, move("d1d6"));
}

TEST_P(RootSearch, AFirstMoveFailingLowWritesItsLine) {
    // The 64-bit build writes the fail low as an upper bound from depth 19 on;
    // the 32-bit build writes the first move's line whatever its score,
    // clamped to alpha (here in analysis, where any depth qualifies).
    root("4k3/8/8/8/8/2r5/8/1N2K3 w - - 0 1");
    ASSERT_TRUE(finish(0));
    limits().target_us = 1000000;
    limits().analysis_mode = is_32bit_build;
    search(5000, 5001, 20);
    ASSERT_EQ(lines_seen.size(), 1u) << "the first move's line only";
    EXPECT_EQ(lines_seen[0].alpha, 5000);
    EXPECT_EQ(lines_seen[0].score, 5000) << "written as upperbound";
}

TEST_P(RootSearch, The32BitBuildClampsTheScoreOfItsLinesIntoTheWindow) {
    if (!is_32bit_build) GTEST_SKIP() << "the 64-bit build writes no line below depth 19";
    root("4k3/8/8/8/8/2r5/8/1N2K3 w - - 0 1");
    ASSERT_TRUE(finish(0));
    limits().analysis_mode = true;
    const Score v = search(-MATE, -1000, 4); // Nxc3 fails high
    EXPECT_GE(v, -1000);
    ASSERT_FALSE(lines_seen.empty());
    EXPECT_EQ(lines_seen.back().score, -1000) << "beta when it failed high";
}

INSTANTIATE_TEST_SUITE_P(BothSides, RootSearch, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param_info) {
                             return param_info.param ? std::string("Black") : std::string("White");
                         });

} // namespace
