// Quiescence search: stand pat, target narrowing, captures, checks, evasions,
// draws and the table entries it leaves. Every position also runs mirrored.
#include <gtest/gtest.h>

#include <string>

#include "board/make.h"
#include "search_fixture.h"

using namespace search_fixture;

namespace {

// White to move; the cases run as given and colour-mirrored.
const std::string BACK_RANK_MATE = "6k1/5ppp/8/8/8/8/1q3PPP/3R2K1 w - - 0 1"; // Rd8#
const std::string HANGING_KNIGHT = "6k1/5ppp/8/3n4/8/8/5PPP/3R2K1 w - - 0 1";
// One pawn on e6 is the difference from HANGING_KNIGHT: it recaptures on d5, so Rxd5 gives a rook
// for a knight.
const std::string DEFENDED_KNIGHT = "6k1/5ppp/4p3/3n4/8/8/5PPP/3R2K1 w - - 0 1";
// The rook on d1 checks along the first rank and also covers f1, while White's own pawns fill f2,
// g2 and h2.
const std::string MATED = "6k1/8/8/8/8/8/5PPP/3r2K1 w - - 0 1";
// In check from a1; both interpositions (b1, d1) lose the knight.
const std::string LOSING_BLOCKS = "6k1/8/8/8/8/2N5/5PPP/r5K1 w - - 0 1";

// Scans the key's bucket for a matching lock and returns a pointer into the table itself, or null
// when no slot matches. Callers assert on null before they read a field.
const TransEntry* find_entry(uint64_t key) {
    const TransEntry* bucket = tt_bucket(key);
    for (int i = 0; i < TT_BUCKET; ++i)
        if (bucket[i].lock == tt_lock(key)) return &bucket[i];
    return nullptr;
}

class Quiescence : public testing::TestWithParam<bool> {
  protected:
    // The FEN as given or mirrored, by the test parameter.
    void root(const std::string& fen) { set_root(GetParam() ? mirrored_fen(fen) : fen); }
    // A move given for White, mirrored with the position.
    Move move(const char* text) {
        Move m = board_fixture::move_code(text);
        // XOR with 56 flips the rank and keeps the file: d1d5 is 3 to 35 and becomes 59 to 27,
        // which is d8d4. The code is rebuilt from the two squares alone, so this suits plain
        // moves.
        if (GetParam()) m = make_move_code(move_from(m) ^ 56, move_to(m) ^ 56);
        return m;
    }
    // Belongs to the position last set by root(). Windows are given relative to it, so the tests
    // do not depend on the absolute evaluation.
    static Score eval() { return current().eval; }
};

// Standing pat is worth eval + 5 here. Both windows have beta at exactly that score, so equality
// must already be enough to cut off.
TEST_P(Quiescence, StandPatAtOrAboveBetaReturnsItAndStoresNothing) {
    root(HANGING_KNIGHT);
    EXPECT_EQ(eval() + 5, run(Node::QSearch, eval() + 5, 0));
    EXPECT_EQ(eval() + 5, run_pv(Node::QSearchPv, eval() - 50, eval() + 5, 1));
    EXPECT_EQ(nullptr, find_entry(current().hash_key));
}

// Rd8# is quiet and White has no capture in this position, so a mate score can come only from
// generated checks. With beta 150 above eval the margin of 196 still admits them at qdepth -1;
// with 250 it does not.
TEST_P(Quiescence, ChecksOnlyNearTheHorizonAndCloseToBeta) {
    struct Case {
        int qdepth;
        int beta_above_eval;
        bool mate_found;
    };
    const Case cases[] = {
        {0, 250, true},  // margin 292 at qdepth 0
        {-1, 150, true}, // margin 196 at qdepth -1
        {-1, 250, false},
        {-2, 50, false}, // no checks at all
    };
    for (const Case& c : cases) {
        root(BACK_RANK_MATE);
        const Score v = run(Node::QSearch, eval() + c.beta_above_eval, c.qdepth);
        if (c.mate_found)
            EXPECT_EQ(MATE - 1, v) << "qdepth " << c.qdepth;
        else
            EXPECT_LT(v, eval() + c.beta_above_eval) << "qdepth " << c.qdepth;
    }
}

TEST_P(Quiescence, PvQuiescenceFindsTheMateInOne) {
    root(BACK_RANK_MATE);
    EXPECT_EQ(MATE - 1, run_pv(Node::QSearchPv, -MATE, MATE, 1));
}

TEST_P(Quiescence, HangingPieceIsTakenDefendedOneIsNot) {
    root(HANGING_KNIGHT);
    // Beta lies above the stand-pat score of eval + 5, so winning the knight is what reaches it.
    // The cutoff is stored at depth 1 although the search ran at qdepth 0.
    const Score beta = eval() + 150;
    EXPECT_GE(run(Node::QSearch, beta, 0), beta);
    const TransEntry* e = find_entry(current().hash_key);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(1, e->lower_depth);
    EXPECT_EQ(move("d1d5"), e->move);

    root(DEFENDED_KNIGHT);
    // The losing capture is not played, which leaves the stand-pat score.
    EXPECT_EQ(eval() + 5, run(Node::QSearch, eval() + 150, 0));
}

TEST_P(Quiescence, FarBelowBetaAnAttackedPawnCountsWithoutBeingSearched) {
    struct Case {
        const char* fen;
        // Expected score relative to eval: 5 for standing pat, plus 160 when a pawn can be taken.
        // The pawn on e4 does not attack c5, so the second case stays at 5.
        int above_eval;
    };
    const Case cases[] = {
        {"7k/8/8/3p4/4P3/8/8/K7 w - - 0 1", 165}, // e4 attacks d5
        {"7k/8/8/2p5/4P3/8/8/K7 w - - 0 1", 5},
    };
    for (const Case& c : cases) {
        root(c.fen);
        const Score v = run(Node::QSearch, eval() + 200, 0);
        EXPECT_EQ(eval() + c.above_eval, v) << c.fen;
        const TransEntry* e = find_entry(current().hash_key);
        ASSERT_NE(nullptr, e);
        // Both scores stay below beta at eval + 200, so the result is an upper bound and the lower
        // side remains empty.
        EXPECT_EQ(1, e->upper_depth);
        EXPECT_EQ(v, e->upper_value);
        EXPECT_EQ(0, e->lower_depth);
    }
}

TEST_P(Quiescence, InCheckMateIsClaimedOnlyCloseToBeta) {
    struct Case {
        int beta_above_eval;
        int expected_above_eval; // or a mate
        bool mate;
    };
    const Case cases[] = {
        {5, 0, true},     // eval + 10 >= beta: every evasion, none exists
        {100, 10, false}, // captures only: eval + 10
        {300, 210, false},
    };
    for (const Case& c : cases) {
        root(MATED);
        const Score beta = eval() + c.beta_above_eval;
        const Score expected = c.mate ? -MATE : eval() + c.expected_above_eval;
        EXPECT_EQ(expected, run(Node::QSearchCheck, beta, 0)) << c.beta_above_eval;
        root(MATED);
        // Alpha is beta - 1 and the upper end is 500 higher, yet the result must equal the
        // zero-window one. The choice between all evasions and captures therefore has to follow
        // the low end of the window.
        const Score pv = run_pv(Node::QSearchPvCheck, beta - 1, beta + 500, 0);
        EXPECT_EQ(expected, pv) << c.beta_above_eval;
    }
}

TEST_P(Quiescence, PrunedEvasionsDoNotClaimMate) {
    root(LOSING_BLOCKS);
    // With beta at eval, eval + 10 reaches it and quiet evasions are considered. Both blocks are
    // then skipped as losing, and beta - 1 reports a fail low without calling it mate.
    const Score beta = eval();
    EXPECT_EQ(beta - 1, run(Node::QSearchCheck, beta, 0));
    // The full-window search prunes nothing: the blocks are searched.
    root(LOSING_BLOCKS);
    EXPECT_GT(run_pv(Node::QSearchPvCheck, beta - 1, beta, 0), -MATE + 100);
}

TEST_P(Quiescence, FiftyMovesScoreZeroEvenWhenMated) {
    std::string fen = MATED;
    // A halfmove clock of 100 means fifty moves by each side.
    fen.replace(fen.find(" 0 1"), 4, " 100 1");
    for (Node n : {Node::QSearchCheck, Node::QSearchPvCheck}) {
        root(fen);
        // The lower bound of 123 is above the window's beta of 50 and would cut off at once. A
        // result of 0 shows that the draw test comes before both the table probe and the mate
        // score.
        tt_store_lower(current().hash_key, 0, 5, 123); // would answer otherwise
        EXPECT_EQ(0, run_pv(n, -50, 50, 0)) << node_name(n);
    }
}

TEST_P(Quiescence, ExactEntryAnswersThePvQuiescenceWhateverTheWindow) {
    root(HANGING_KNIGHT);
    tt_store_exact(move("d1d5"), 1, 777);
    // 777 lies far outside the window and must come back unclamped.
    EXPECT_EQ(777, run_pv(Node::QSearchPv, -50, 50, 1));
    // The zero-window search only takes bounds that decide its window.
    EXPECT_EQ(777, run(Node::QSearch, 700, 0));
}

TEST_P(Quiescence, PvQuiescenceStoresAnExactResultInsideTheWindow) {
    root(HANGING_KNIGHT);
    // The window holds both the stand-pat score and the gain of a knight, so the result is exact
    // and fills both bounds at depth 1.
    const Score v = run_pv(Node::QSearchPv, eval() - 100, eval() + 1000, 1);
    EXPECT_GT(v, eval() + 100);
    const TransEntry* e = find_entry(current().hash_key);
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(e->flags & TT_EXACT);
    EXPECT_EQ(1, e->lower_depth);
    EXPECT_EQ(1, e->upper_depth);
    EXPECT_EQ(v, e->lower_value);
    EXPECT_EQ(move("d1d5"), e->move);
}

TEST_P(Quiescence, LosingCapturesAreSearchedLastAtDepthOneAndDroppedBelow) {
    for (int qdepth : {1, 0}) {
        root(DEFENDED_KNIGHT);
        // Taken before the search, while the root position is on the board. An entry under this
        // key afterwards is the evidence that Rxd5 was searched.
        const uint64_t after_capture = key_after(move("d1d5"));
        run_pv(Node::QSearchPv, eval() - 1000, eval() + 1000, qdepth);
        EXPECT_EQ(qdepth > 0, find_entry(after_capture) != nullptr) << "qdepth " << qdepth;
    }
}

TEST_P(Quiescence, SearchLeavesThePositionAsItFoundIt) {
    for (const std::string& fen : {BACK_RANK_MATE, HANGING_KNIGHT, DEFENDED_KNIGHT}) {
        root(fen);
        // The snapshot must follow root() and precede both searches, so that a move left unmade by
        // either one shows up.
        const board_fixture::BoardSnapshot before = board_fixture::BoardSnapshot::take();
        run(Node::QSearch, eval() + 100, 0);
        run_pv(Node::QSearchPv, eval() - 300, eval() + 300, 1);
        board_fixture::expect_same_board(before);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSides, Quiescence, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param_info) {
                             // The parameter is true for the mirrored run, in which Black is to
                             // move.
                             return param_info.param ? std::string("Black") : std::string("White");
                         });

} // namespace
