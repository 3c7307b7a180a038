// PV node search from a freshly evaluated root: mates at their ply, positions
// without moves, the draw rules, the table's exact entries, the fail-low
// result, check evasion and the guard at the top of the stacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "search_root.h"

namespace {

using board_fixture::move_code;
using namespace search_root;

struct MateCase {
    const char* fen;
    int depth;
    const char* move;
    Score score;
};

// Mates in one, two and three (each mating line unique in its first move).
const MateCase mate_cases[] = {
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, "a1a8", MATE - 1},
    {"kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 6, "a1a6", MATE - 3},
    {"k7/8/2K5/8/8/8/8/1R6 w - - 0 1", 8, "c6c7", MATE - 3},
    {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 10, "f6a6", MATE - 5},
};

TEST(SearchPv, MatesAreScoredAtTheirPlyForBothSides) {
    for (const MateCase& c : mate_cases) {
        for (bool mirrored : {false, true}) {
            const std::string fen = mirrored ? mirror_fen(c.fen) : c.fen;
            const Move expected = mirrored ? mirror_move(move_code(c.move)) : move_code(c.move);
            set_root(fen);
            EXPECT_EQ(c.score, pv(-MATE, MATE, c.depth)) << fen;
            EXPECT_EQ(expected, slot_move()) << fen;
        }
    }
}

TEST(SearchPv, AMateFoundBelowTheRootCountsTheDistanceFromTheRoot) {
    // Two plies into the tree the same mate in one scores two less.
    set_root("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    play_in_tree("g1h1");
    play_in_tree("g8h8");
    EXPECT_EQ(MATE - 3, pv(-MATE, MATE, 4));
    EXPECT_EQ(move_code("a1a8"), slot_move());
}

TEST(SearchPv, NoLegalMoveGivesStalemateOrMateAndStoresNothing) {
    struct Case {
        const char* fen;
        Score score;
    };
    const Case cases[] = {
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},     // stalemate
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", -MATE}, // mated at the root
    };
    for (const Case& c : cases) {
        for (bool mirrored : {false, true}) {
            const std::string fen = mirrored ? mirror_fen(c.fen) : c.fen;
            set_root(fen);
            for (int depth : {2, 8}) {
                EXPECT_EQ(c.score, pv(-MATE, MATE, depth)) << fen << " depth " << depth;
                EXPECT_EQ(0, slot_move());
                EXPECT_EQ(nullptr, find_entry(current().hash_key)) << fen;
            }
        }
    }
}

// Nothing is stored for such a node, and a PV node without a hash move first
// searches itself shallower, twice, at the same spot: the node must not
// repeat that at every depth, or the deepest iterations never end.
TEST(SearchPv, ANodeWithoutMovesEndsAtTheDeepestDepthToo) {
    struct Case {
        const char* fen;
        Score score;
    };
    const Case cases[] = {
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},     // stalemate
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", -MATE}, // mated
    };
    for (const Case& c : cases) {
        for (bool mirrored : {false, true}) {
            const std::string fen = mirrored ? mirror_fen(c.fen) : c.fen;
            set_root(fen);
            EXPECT_EQ(c.score, pv(-MATE, MATE, 250)) << fen;
            EXPECT_EQ(0, slot_move()) << fen;
            EXPECT_EQ(nullptr, find_entry(current().hash_key)) << fen;
        }
    }
}

TEST(SearchPv, FiftyMoveRuleDrawsFromTheHundredthHalfMove) {
    // White can win the rook at once; Black is mated in the second case.
    for (bool mirrored : {false, true}) {
        auto fen = [&](const char* text) {
            return mirrored ? mirror_fen(text) : std::string(text);
        };
        set_root(fen("4k3/8/8/8/8/8/r7/Q3K3 w - - 100 80"));
        EXPECT_EQ(0, pv(-MATE, MATE, 6));
        set_root(fen("7k/6Q1/6K1/8/8/8/8/8 b - - 100 80"));
        EXPECT_EQ(0, pv(-MATE, MATE, 4)) << "the draw comes before the mate";
        // At 99 only the capture resets the count: the others are draws.
        set_root(fen("4k3/8/8/8/8/8/r7/Q3K3 w - - 99 80"));
        EXPECT_GT(pv(-MATE, MATE, 6), 300);
        EXPECT_EQ(move_code(mirrored ? "a8a7" : "a1a2"), slot_move());
    }
}

TEST(SearchPv, RepetitionOfTheGameDrawsOnlyAnEvenDistanceOfFourOrMore) {
    // White is a queen up. In the first game the knight and the king go out
    // and back: the root is the position of four plies earlier.
    const char* fen = "4k3/8/8/8/8/8/8/QN2K3 w - - 0 1";
    set_root(fen, {"b1c3", "e8d8", "c3b1", "d8e8"});
    EXPECT_EQ(0, pv(-MATE, MATE, 6));

    // The game's positions are all different here; the root's key is put
    // into the history by hand.
    struct Case {
        int distance, reversible;
        bool draw;
    };
    const Case cases[] = {{4, 4, true}, {4, 3, false}, {2, 4, false}};
    for (const Case& c : cases) {
        set_root(fen, {"b1c3", "e8d8", "c3e4", "d8e8"});
        current().reversible = uint8_t(c.reversible);
        key_history()[key_history_top() - c.distance] = current().hash_key;
        const Score v = pv(-MATE, MATE, 6);
        if (c.draw)
            EXPECT_EQ(0, v) << c.distance;
        else
            EXPECT_GT(v, 500) << c.distance << " plies back, reversible " << c.reversible;
    }
}

TEST(SearchPv, UndoingTheOwnLastMoveScoresZeroWhenAlphaIsPositive) {
    // White, a queen down, stepped e1-e2; going back is taken as a draw
    // without a search, but only with alpha above 0.
    for (bool mirrored : {false, true}) {
        auto code = [&](const char* text) {
            return mirrored ? mirror_move(move_code(text)) : move_code(text);
        };
        const char* fen = "q3k3/8/8/8/8/8/8/4K3 w - - 0 1";
        set_root(mirrored ? mirror_fen(fen) : fen);
        play_in_tree(code("e1e2"));
        play_in_tree(code("e8d8"));
        EXPECT_EQ(0, pv(1, 200, 6));
        EXPECT_EQ(0, slot_move());

        set_root(mirrored ? mirror_fen(fen) : fen);
        play_in_tree(code("e1e2"));
        play_in_tree(code("e8d8"));
        EXPECT_LT(pv(-1, 200, 6), -500);
    }
}

TEST(SearchPv, OnlyAnExactEntryDeepEnoughEndsTheNode) {
    const char* fen = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"; // mate in one
    const Move mate = move_code("a1a8");
    set_root(fen);
    tt_store_exact(mate, 4, 123);
    EXPECT_EQ(123, pv(-MATE, MATE, 4));
    EXPECT_EQ(MATE - 1, pv(-MATE, MATE, 6)) << "too shallow";

    set_root(fen);
    tt_store_exact(mate, 4, 123);
    limits().analysis_mode = true;
    EXPECT_EQ(MATE - 1, pv(-MATE, MATE, 4)) << "analysis searches on";
    limits().analysis_mode = false;

    set_root(fen);
    tt_store_lower(current().hash_key, mate, 40, 123);
    tt_store_upper(current().hash_key, 40, 123);
    EXPECT_EQ(MATE - 1, pv(-MATE, MATE, 4)) << "bounds never end a PV node";
}

TEST(SearchPv, FailLowReturnsTheBestValueAsAnUpperBound) {
    set_root("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    const Score v = pv(MATE - 1, MATE, 4);
    EXPECT_LE(v, MATE - 1);
    EXPECT_EQ(0, slot_move());
    const TransEntry* e = find_entry(current().hash_key);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(4, e->upper_depth);
    EXPECT_EQ(v, e->upper_value);
    EXPECT_FALSE(e->flags & TT_EXACT);
}

TEST(SearchPv, AnExactResultIsStoredWithItsMove) {
    set_root("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1");
    EXPECT_EQ(MATE - 3, pv(-MATE, MATE, 6));
    const TransEntry* e = find_entry(current().hash_key);
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(e->flags & TT_EXACT);
    EXPECT_EQ(move_code("a1a6"), e->move);
    EXPECT_EQ(MATE - 3, e->lower_value);
}

TEST(SearchPv, TheOnlyEvasionIsFound) {
    // Back-rank check: the rook must take the checker.
    for (bool mirrored : {false, true}) {
        const char* fen = "6k1/5ppp/8/8/8/8/6PP/R3r2K w - - 0 1";
        set_root(mirrored ? mirror_fen(fen) : fen);
        ASSERT_TRUE(side_in_check());
        for (int depth : {2, 5, 10}) {
            const Score v = pv(-MATE, MATE, depth);
            EXPECT_GT(v, 300) << "depth " << depth;
            EXPECT_LT(v, 25000) << "depth " << depth;
            const Move capture = move_code("a1e1");
            EXPECT_EQ(mirrored ? mirror_move(capture) : capture, slot_move()) << depth;
        }
    }
}

TEST(SearchPv, ASingleEvasionThatIsTheHashMoveIsSearchedAPlyDeeper) {
    // The capture alone would earn half a ply; as the only evasion and the
    // move internal iterative deepening found, it gets a full ply, so the
    // child is searched at the node's own depth.
    for (bool mirrored : {false, true}) {
        const char* fen = "6k1/5ppp/8/8/8/8/6PP/R3r2K w - - 0 1";
        set_root(mirrored ? mirror_fen(fen) : fen);
        pv(-MATE, MATE, 8);
        const Move capture = move_code("a1e1");
        play_in_tree(mirrored ? mirror_move(capture) : capture);
        const TransEntry* e = find_entry(current().hash_key);
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(8, std::max(e->lower_depth, e->upper_depth));
    }
}

TEST(SearchPv, NoSearchLinePassesTheEndOfTheStacks) {
    set_root("r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1");
    const PlyState root = current();

    // In the last records the node answers with its static score.
    for (int record : {PLY_STACK_SIZE - 2, PLY_STACK_SIZE - 1}) {
        ply_stack()[record] = root;
        position().ply_state = &ply_stack()[record];
        EXPECT_EQ(root.eval, pv(-MATE, MATE, 10)) << record;
        EXPECT_EQ(&ply_stack()[record], position().ply_state);
    }
    position().ply_state = &ply_stack()[ROOT_RECORD];
    const int top = key_history_top();
    key_history_top() = KEY_HISTORY_SIZE - 1;
    EXPECT_EQ(root.eval, pv(-MATE, MATE, 10));
    EXPECT_EQ(KEY_HISTORY_SIZE - 1, key_history_top());
    key_history_top() = top;

    // A few records short of the end the search runs into the guard and
    // comes back with the stacks as they were.
    for (int spare : {3, 6, 12}) {
        ply_stack()[PLY_STACK_SIZE - spare] = root;
        position().ply_state = &ply_stack()[PLY_STACK_SIZE - spare];
        pv(-MATE, MATE, 12);
        EXPECT_EQ(&ply_stack()[PLY_STACK_SIZE - spare], position().ply_state);
        EXPECT_EQ(top, key_history_top());
    }
    position().ply_state = &ply_stack()[ROOT_RECORD];
    for (int spare : {2, 5, 9}) {
        key_history_top() = KEY_HISTORY_SIZE - spare;
        pv(-MATE, MATE, 12);
        EXPECT_EQ(KEY_HISTORY_SIZE - spare, key_history_top());
        EXPECT_EQ(&ply_stack()[ROOT_RECORD], position().ply_state);
    }
    key_history_top() = top;
}

} // namespace
