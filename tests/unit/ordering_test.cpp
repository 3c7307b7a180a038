/*
 * Checks how moves are ranked for the search: sorting quiet moves, the history table with its
 * rewards and penalties, the two killer slots, the order of check evasions, and the general sort
 * and selection routines. A scored move is one word with the score in its high bits and the move
 * below, so comparing whole words ranks the moves. The history table and the current ply record
 * are shared state that the tested calls change in place. The fixture therefore resets the table
 * around every test and sets one position, from which the history code takes the moving piece.
 */
#include <gtest/gtest.h>

#include <vector>

#include "movegen/ordering.h"
#include "movegen/picker.h"
#include "movegen_fixture.h"

namespace {

using movegen_fixture::set_fen;
inline Move mv(const char* text, Move kind = 0) { return movegen_fixture::move(text, kind); }

class Ordering : public testing::Test {
  protected:
    void SetUp() override {
        reset_history_table();
        set_fen("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/RN2KB1R w KQkq -");
    }
    void TearDown() override { reset_history_table(); }
};

// Copies a list up to its terminating zero word, so a comparison also proves where the routine
// under test ended the list. Without a terminator the loop would run past the array.
std::vector<ScoredMove> until_zero(const ScoredMove* list) {
    std::vector<ScoredMove> out;
    while (*list)
        out.push_back(*list++);
    return out;
}

TEST_F(Ordering, SortQuietDropsTheThreeMovesAndSortsDescending) {
    ScoredMove list[] = {0x08000000u | mv("a2a3"),
                         0x30000000u | mv("b2b3"),
                         0x08000000u | CHECK_FLAG | mv("c2c3"),
                         0x50000000u | mv("d2d3"),
                         0x30000000u | mv("e2e3"),
                         0x90000000u | mv("f2f3"),
                         0};
    // The dropped moves match on their move bits alone: f2f3 is passed with CHECK_FLAG although
    // its list entry has none. Six entries minus d2d3 and f2f3 leave four, hence list + 4. Equal
    // scores fall back to the lower bits, which puts e2e3 before b2b3 and the flagged c2c3 before
    // a2a3.
    ScoredMove* end = sort_quiet(list, list + 6, mv("d2d3"), mv("f2f3") | CHECK_FLAG, 0);
    EXPECT_EQ(end, list + 4);
    EXPECT_EQ(*end, 0u);
    EXPECT_EQ(
        until_zero(list),
        (std::vector<ScoredMove>{0x30000000u | mv("e2e3"), 0x30000000u | mv("b2b3"),
                                 0x08000000u | CHECK_FLAG | mv("c2c3"), 0x08000000u | mv("a2a3")}));
}

TEST_F(Ordering, SortQuietOfAnEmptyOrFullyDroppedList) {
    ScoredMove empty[] = {0};
    EXPECT_EQ(sort_quiet(empty, empty, 0, 0, 0), empty);
    ScoredMove one[] = {0x08000000u | mv("a2a3"), 0};
    // Dropping the only move must give back the start of the list and put the terminator there.
    EXPECT_EQ(sort_quiet(one, one + 1, 0, mv("a2a3"), 0), one);
    EXPECT_EQ(one[0], 0u);
}

struct HistoryCase {
    uint16_t before;
    int depth;
    uint16_t after_reward;
    uint16_t after_penalty;
};

TEST_F(Ordering, HistoryRewardAndPenaltyFormulas) {
    // A reward moves the entry depth / 256 of the way to 0xff00, a penalty the same share of the
    // way to 0. From 0x800 at depth 8 the reward adds 63232 * 8 / 256 = 1976 and gives 4024, while
    // the penalty takes off 64 and gives 1984. Zero and negative depths change nothing.
    const HistoryCase cases[] = {
        {0x800, 8, 0x800 + (0xff00 - 0x800) * 8 / 256, 0x800 - 0x800 * 8 / 256},
        {0x800, 2, 0x800 + (0xff00 - 0x800) * 2 / 256, 0x800 - 0x800 * 2 / 256},
        {0xff00, 40, 0xff00, 0xff00 - 0xff00 * 40 / 256},
        {0, 40, 0xff00 * 40 / 256, 0},
        {0x1234, 256, 0xff00, 0},
        // Depths past 256 half plies saturate instead of leaving 0..0xff00.
        {0x1234, 400, 0xff00, 0},
        {0, 100000, 0xff00, 0},
        {0x1234, 0, 0x1234, 0x1234},
        {0x1234, -6, 0x1234, 0x1234},
    };
    const Move move = mv("b1c3");
    for (const HistoryCase& c : cases) {
        history_table()[W_KNIGHT][C3] = c.before;
        history_reward(move, c.depth);
        EXPECT_EQ(history_table()[W_KNIGHT][C3], c.after_reward) << c.before << " " << c.depth;
        // Restored because the penalty must start from the same value as the reward, not from its
        // result.
        history_table()[W_KNIGHT][C3] = c.before;
        history_penalty(move, c.depth);
        EXPECT_EQ(history_table()[W_KNIGHT][C3], c.after_penalty) << c.before << " " << c.depth;
    }
}

TEST_F(Ordering, HistoryEntryIsThePieceOnTheOriginAndTheDestination) {
    // The f1 bishop stands between king and rook, but only the piece on e1 and the destination g1
    // select the entry. The penalty's move carries score bits on top, which must not disturb the
    // index.
    history_reward(mv("e1g1", MOVE_CASTLE), 16);
    history_penalty(0x7fff0000u | mv("f1c4"), 16);
    for (PieceCode p = 0; p < 16; ++p)
        for (Square s = 0; s < 64; ++s) {
            // The whole table is scanned, so a write to a wrong piece or square fails too. The two
            // touched entries become 2048 + 3952 = 6000 and 2048 - 128 = 1920.
            uint16_t expected = HISTORY_RESET;
            if (p == W_KING && s == G1) expected = 0x800 + (0xff00 - 0x800) * 16 / 256;
            if (p == W_LIGHT_BISHOP && s == C4) expected = 0x800 - 0x800 * 16 / 256;
            ASSERT_EQ(history_table()[p][s], expected) << int(p) << " " << s;
        }
}

TEST_F(Ordering, RepeatedRewardsApproachButNeverPass0xff00) {
    // Each reward closes 200/256 of the remaining gap, rounded down, so the entry may stall just
    // short of 0xff00. The lower bound leaves room for that.
    for (int i = 0; i < 300; ++i)
        history_reward(mv("b1c3"), 200);
    EXPECT_LE(history_table()[W_KNIGHT][C3], 0xff00);
    EXPECT_GE(history_table()[W_KNIGHT][C3], 0xfe00);
}

TEST_F(Ordering, KillerUpdates) {
    PlyState& s = current();
    update_killers(mv("a2a3"));
    EXPECT_EQ(s.killer1, mv("a2a3"));
    EXPECT_EQ(s.killer2, 0);
    update_killers(0x12340000u | CHECK_FLAG | mv("b2b3")); // scores and flags are stripped
    EXPECT_EQ(s.killer1, mv("b2b3"));
    EXPECT_EQ(s.killer2, mv("a2a3"));
    update_killers(mv("b2b3")); // already the first killer: nothing moves
    EXPECT_EQ(s.killer1, mv("b2b3"));
    EXPECT_EQ(s.killer2, mv("a2a3"));
    update_killers(mv("a2a3")); // the second killer comes back first
    EXPECT_EQ(s.killer1, mv("a2a3"));
    EXPECT_EQ(s.killer2, mv("b2b3"));
    EXPECT_EQ(ply_stack()[1].killer1, 0); // only the current record
}

TEST_F(Ordering, CutoffRewardsHistoryAndKillers) {
    reward_quiet_cutoff(mv("h1g1"), 8);
    EXPECT_EQ(current().killer1, mv("h1g1"));
    EXPECT_EQ(history_table()[W_ROOK][G1], 0x800 + (0xff00 - 0x800) * 8 / 256);
}

TEST_F(Ordering, QuietMovesForTheBookkeeping) {
    EXPECT_TRUE(is_quiet(mv("a2a3"), EMPTY));
    EXPECT_TRUE(is_quiet(mv("e1g1", MOVE_CASTLE), EMPTY));
    EXPECT_FALSE(is_quiet(mv("a2a3"), B_PAWN));
    // The square an en passant capture lands on is empty, so the kind of the move has to reveal
    // the capture. Promotions do not count as quiet either, even without a capture.
    EXPECT_FALSE(is_quiet(mv("e5d6", MOVE_EN_PASSANT), EMPTY));
    EXPECT_FALSE(is_quiet(mv("a7a8q"), EMPTY));
    EXPECT_FALSE(is_quiet(mv("a7a8n"), EMPTY));
}

TEST_F(Ordering, EvasionsByKillersAndHistory) {
    PlyState& s = current();
    s.killer1 = mv("a2a3");
    s.killer2 = mv("e1d1");
    history_table()[W_PAWN][C3] = 0x1001; // odd: the lowest bit is the one cleared
    history_table()[W_PAWN][D3] = 0x2000;
    // Evasions onto empty squares carry bit 15 except king moves, so a
    // flagged second killer would tie with the first; the king move shows
    // the difference.
    const ScoredMove capture = 0xb0100000u | mv("e2d3");
    const ScoredMove base[] = {0x06008000u | mv("c2c3"),
                               capture,
                               0x06008000u | mv("a2a3"),
                               0x06008000u | mv("d2d3"),
                               0x07000000u | mv("e1d1"),
                               0x06008000u | mv("h2h3"),
                               0};

    ScoredMove list[7];
    std::copy(base, base + 7, list);
    // HASH_FIRST puts h2h3 on top with a fixed score, and the capture keeps the score it came
    // with. The first killer's high part becomes 0x7fff8000 and the second's 0x7fff0000, so bit 15
    // alone separates them. For d2d3, 0x2000 << 15 is 0x10000000, giving 0x16008000 above the
    // move.
    order_evasions(list, list + 6, mv("h2h3"), HASH_FIRST, false);
    EXPECT_EQ(until_zero(list),
              (std::vector<ScoredMove>{0xffff8000u | mv("h2h3"), capture,
                                       0x7fff8000u | 0x06008000u | mv("a2a3"),
                                       0x7fff0000u | 0x07000000u | mv("e1d1"),
                                       (0x2000u << 15) | 0x06008000u | mv("d2d3"),
                                       (0x1001u << 15) | 0x06008000u | mv("c2c3")}));

    // Ordering rewrites scores in place, so the second run needs a new copy, terminator included.
    std::copy(base, base + 7, list);
    // HASH_DROPPED removes h2h3 instead of ranking it, so five moves remain and the terminator
    // moves down to list[5].
    order_evasions(list, list + 6, mv("h2h3"), HASH_DROPPED, true);
    EXPECT_EQ(list[5], 0u);
    EXPECT_EQ(until_zero(list),
              (std::vector<ScoredMove>{capture, 0x7fff8000u | 0x06008000u | mv("a2a3"),
                                       0x7fff0000u | 0x07000000u | mv("e1d1"),
                                       (0x2000u << 15) | 0x06008000u | mv("d2d3"),
                                       (0x1000u << 15) | 0x06008000u | mv("c2c3")}));
}

TEST_F(Ordering, SortDescendingIsStableAndHandlesShortLists) {
    ScoredMove list[] = {5, 9, 5, 1, 9, 7};
    sort_descending(list, list + 6);
    EXPECT_EQ(std::vector<ScoredMove>(list, list + 6), (std::vector<ScoredMove>{9, 9, 7, 5, 5, 1}));
    // An empty range and a range of one element must be left alone; the last element is still 1.
    sort_descending(list, list);
    sort_descending(list + 5, list + 6);
    EXPECT_EQ(list[5], 1u);
}

TEST_F(Ordering, SortDescendingByAKeyMaskKeepsTheOrderOfEqualKeys) {
    // The root's order: scores in the high half, the moves below them.
    ScoredMove list[] = {0x00020001, 0x00050002, 0x00020003, 0x00050004, 0x00010005, 0x00050000};
    // Only the high half is compared. The three entries with key 5 stay in the order 2, 4, 0,
    // where a comparison of whole words would give 4, 2, 0.
    sort_descending(list, list + 6, 0xffff0000u);
    EXPECT_EQ(std::vector<ScoredMove>(list, list + 6),
              (std::vector<ScoredMove>{0x00050002, 0x00050004, 0x00050000, 0x00020001, 0x00020003,
                                       0x00010005}));
}

TEST_F(Ordering, SelectLargestBringsTheFirstLargestForwardAndLeavesTheRest) {
    ScoredMove list[] = {3, 9, 4, 9, 1};
    EXPECT_EQ(select_largest(list, list + 5), 9u);
    // The 9 at index 1 is the one taken: the other 9 still stands at index 3.
    EXPECT_EQ(std::vector<ScoredMove>(list, list + 5), (std::vector<ScoredMove>{9, 3, 4, 9, 1}));
    std::vector<ScoredMove> taken;
    // Selecting again from each following position sorts the list step by step, so a caller that
    // stops early pays only for the moves it took. The last round has a single element.
    for (ScoredMove* next = list + 1; next < list + 5; ++next)
        taken.push_back(select_largest(next, list + 5));
    EXPECT_EQ(taken, (std::vector<ScoredMove>{9, 4, 3, 1}));
    EXPECT_EQ(std::vector<ScoredMove>(list, list + 5), (std::vector<ScoredMove>{9, 9, 4, 3, 1}));
}

} // namespace
