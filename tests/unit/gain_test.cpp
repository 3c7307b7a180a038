/*
 * Checks that the white and black quiet-move generators list the moves whose gain reaches a
 * threshold, sorted as 32-bit entries with the gain in the upper half and the move code in the
 * lower. A test sets a position, plants gains for chosen moves and compares the generated list in
 * order. Gains are stored under the piece on the from square, so set_gain has to follow set_fen.
 */
#include <gtest/gtest.h>

#include "movegen/gain.h"
#include "movegen/quiet.h"
#include "movegen_fixture.h"

using namespace movegen_fixture;

namespace {

// A zeroed gain table for each test, the real one restored afterwards.
class GainTest : public testing::Test {
  protected:
    void SetUp() override {
        std::memcpy(saved_, gain_table(), sizeof saved_);
        std::memset(gain_table(), 0, sizeof gain_table());
    }
    void TearDown() override { std::memcpy(gain_table(), saved_, sizeof saved_); }

    static void set_gain(const char* move_text, int gain) {
        const Move m = move(move_text);
        // The row is the piece now standing on the from square, the column the low twelve bits of
        // the move, which fit the 4096 entries.
        gain_table()[position().piece_on[move_from(m)]][m & 0xfff] = int16_t(gain);
    }
    // The casts hold a negative gain to sixteen bits before the shift: -5 becomes 0xfffb and then
    // 0xfffb0000.
    static uint32_t score(int gain) { return uint32_t(uint16_t(int16_t(gain))) << 16; }

  private:
    int16_t saved_[16][4096];
};

std::vector<ScoredMove> white_gains(int threshold) {
    return entries([=](ScoredMove* l) { return generate_gain_white(l, threshold); });
}

const char* const FIXTURE = "1r5k/P7/6P1/8/8/8/4P2P/N3K2R w K - 0 1";

} // namespace

TEST_F(GainTest, WritesMovesReachingTheThresholdBestFirst) {
    set_fen(FIXTURE);
    set_gain("e2e4", 30);
    set_gain("a1c2", 50);
    set_gain("h1g1", 10);
    set_gain("e1d2", 40);
    // One below the threshold of 10, so h2h3 is left out while h1g1, exactly at 10, stays in.
    set_gain("h2h3", 9);
    expect_entries(white_gains(10), {
                                        {"a1c2", score(50)},
                                        {"e1d2", score(40)},
                                        {"e2e4", score(30)},
                                        {"h1g1", score(10)},
                                    });
}

TEST_F(GainTest, EqualGainsSortByTheWholeEntry) {
    // Every quiet move but castling and promotions, all with gain 0: the
    // higher move code comes first.
    set_fen(FIXTURE);
    std::vector<std::string> got;
    for (ScoredMove e : white_gains(0))
        got.push_back(text(e));
    // The from square decides before the to square, and within one piece the higher target leads:
    // b3 is 17 and c2 is 10, so a1b3 precedes a1c2.
    EXPECT_EQ(got, std::vector<std::string>({"g6g7", "h2h4", "h2h3", "e2e4", "e2e3", "h1g1", "h1f1",
                                             "e1f2", "e1d2", "e1f1", "e1d1", "a1b3", "a1c2"}));
}

TEST_F(GainTest, ThresholdAboveEveryGainWritesNothing) {
    set_fen(FIXTURE);
    set_gain("e2e4", 30);
    EXPECT_TRUE(white_gains(31).empty());
}

TEST_F(GainTest, NegativeGainsCompareSignedButSortAsUnsigned) {
    // The threshold is a signed test; the sort compares the whole 32-bit
    // entry, so a negative gain's high bits put it first.
    set_fen("7k/8/8/8/8/8/8/N6K w - - 0 1");
    set_gain("a1b3", -5);
    set_gain("a1c2", 20);
    expect_entries(white_gains(-5), {
                                        {"a1b3", score(-5)},
                                        {"a1c2", score(20)},
                                        {"h1h2", 0},
                                        {"h1g2", 0},
                                        {"h1g1", 0},
                                    });
    expect_entries(white_gains(-4), {{"a1c2", score(20)}, {"h1h2", 0}, {"h1g2", 0}, {"h1g1", 0}});
}

TEST_F(GainTest, KingStaysOffAttackedSquares) {
    set_fen("3r3k/8/8/8/8/8/8/4K3 w - - 0 1");
    for (const char* m : {"e1d1", "e1d2", "e1e2", "e1f1", "e1f2"})
        set_gain(m, 20);
    // The rook on d8 covers the d-file, so d1 and d2 are missing although their gains also reach
    // 20.
    expect_entries(white_gains(20),
                   {{"e1f2", score(20)}, {"e1e2", score(20)}, {"e1f1", score(20)}});
}

TEST_F(GainTest, BlackReadsItsOwnPieceRows) {
    set_fen(mirror_fen(FIXTURE));
    set_gain("e7e5", 30);
    set_gain("a8c7", 50);
    set_gain("e8d7", 40);
    // Threshold 1 drops the other moves, whose gain is 0.
    expect_entries(entries([](ScoredMove* l) { return generate_gain_black(l, 1); }),
                   {{"a8c7", score(50)}, {"e8d7", score(40)}, {"e7e5", score(30)}});
}
