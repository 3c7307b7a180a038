#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board/make.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval_fixture.h"

using namespace eval_fixture;

namespace {

constexpr int32_t LOW = NO_LOWER_BOUND, HIGH = NO_UPPER_BOUND;

// King and rook against king, White to move; the rook's step d1-e1 changes no
// piece-square value, so the lazy estimate is the previous record's
// positional part plus the material value.
const char* const ROOK_FEN = "4k3/8/8/8/8/8/8/K2R4 w - - 0 1";

// Sets up the position, gives the root record the lazy count and positional
// part, plays the move and returns the material value of the new position.
int play(const std::string& fen, const char* move_text, int root_lazy, int root_positional,
         Move kind = 0) {
    set_position(fen);
    clear_eval_cache();
    ply_stack()[0].lazy = uint8_t(root_lazy);
    ply_stack()[0].positional = root_positional;
    play_move(move_code(move_text, kind));
    return material_lookup().value;
}

Move rook_move() { return move_code("d1e1"); }

void expect_sets_of_compute_attacks() {
    const AttackSets sets = AttackSets::of(current());
    compute_attacks();
    EXPECT_EQ(sets, AttackSets::of(current()));
}

} // namespace

TEST(Evaluate, LazyExitMarginWidensByLazyCount) {
    // The estimate M is from the mover's (White's) point of view.
    const struct {
        int lazy, estimate, lower, upper;
        bool exits;
    } cases[] = {
        {0, 60, 100, 700, true},   // 60 < 100
        {0, 100, 100, 700, false}, // on the bound
        {2, 70, 100, 700, false},  // margin 32: 70 >= 68
        {2, 67, 100, 700, true},   {0, 701, 100, 700, true},
        {0, 700, 100, 700, false}, {3, 748, 100, 700, false}, // margin 48
        {3, 749, 100, 700, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lazy " << c.lazy << " estimate " << c.estimate);
        const int value = play(ROOK_FEN, "d1e1", 0, 0);
        ply_stack()[0].lazy = uint8_t(c.lazy);
        ply_stack()[0].positional = c.estimate - value;
        evaluate(c.lower, c.upper, rook_move());
        const PlyState& st = current();
        if (c.exits) {
            EXPECT_EQ(st.lazy, c.lazy + 1);
            EXPECT_EQ(st.eval, -c.estimate); // Black to move
            EXPECT_EQ(st.positional, c.estimate - value);
        } else {
            EXPECT_EQ(st.lazy, 0);
        }
        expect_sets_of_compute_attacks();
    }
}

TEST(Evaluate, LazyEstimateFollowsThePieceSquareChange) {
    // Knight g1-f3 gains piece_square[knight][f3] - [g1], blended by phase (a
    // lone knight would not be estimated: the rook keeps the lazy exit open).
    const int value = play("4k3/8/8/8/8/8/8/K2R2N1 w - - 0 1", "g1f3", 0, 0);
    const PackedScore d = piece_square[W_KNIGHT][F3] - piece_square[W_KNIGHT][G1];
    const int phase = int(current().material_index & 0xff);
    const int delta = (opening_of(d) * phase + ending_of(d) * (32 - phase)) / 32;
    ply_stack()[0].positional = -value - 1000;
    evaluate(0, 100, move_code("g1f3"));
    EXPECT_EQ(current().lazy, 1);
    EXPECT_EQ(current().positional, -value - 1000 + delta);
    EXPECT_EQ(current().eval, 1000 - delta);
}

TEST(Evaluate, NoLazyExitWithoutBoundsAndNoGainWithoutMove) {
    play(ROOK_FEN, "d1e1", 0, 0);
    ply_stack()[0].positional = 25000;
    clear_gain_table();
    evaluate(LOW, HIGH, 0);
    EXPECT_EQ(current().lazy, 0);
    for (const auto& row : gain_table())
        for (int16_t g : row)
            ASSERT_EQ(g, 0);
}

TEST(Evaluate, LoneMinorOnOneFileAndKbnkAreNeverLazy) {
    for (const char* fen : {"4k3/8/8/8/8/8/P7/K2N4 w - - 0 1", "4k3/8/8/8/8/8/8/K2BN3 w - - 0 1"}) {
        SCOPED_TRACE(fen);
        set_position(fen);
        clear_eval_cache();
        ply_stack()[0].positional = 20000;
        play_move(move_code("a1b1"));
        evaluate(-50, 50, move_code("a1b1"));
        EXPECT_EQ(current().lazy, 0);
    }
}

TEST(Evaluate, RootRecordHasNoPreviousRecord) {
    set_position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    clear_eval_cache();
    evaluate(LOW, HIGH, 0);
    EXPECT_EQ(current().lazy, 0);
    EXPECT_EQ(current().positional, current().eval - material_lookup().value);
    expect_sets_of_compute_attacks();
}

TEST(Evaluate, SecondVisitComesFromTheCache) {
    set_position("r2q1rk1/pp1nbppp/2p1pn2/3p4/2PP1B2/2N1PN2/PPQ2PPP/R3KB1R b KQ - 0 9");
    clear_eval_cache();
    evaluate(LOW, HIGH, 0);
    const PlyState& st = current();
    const int first = st.eval;
    const int value = material_lookup().value;
    uint64_t& slot = eval_cache()[st.hash_key & 0x7fff];
    EXPECT_EQ(slot, (st.hash_key & ~0xffffULL) | uint16_t(st.eval));
    EXPECT_EQ(st.positional, -st.eval - value);

    // A cached score is read back as a signed 16-bit number.
    slot = (st.hash_key & ~0xffffULL) | 0xfff6;
    current().attacks[White] = 0;
    evaluate(LOW, HIGH, 0);
    EXPECT_EQ(st.eval, -10);
    EXPECT_EQ(st.positional, 10 - value); // Black to move
    EXPECT_EQ(st.lazy, 0);
    expect_sets_of_compute_attacks();

    // The hit comes before the lazy test, which would exit here.
    evaluate(5000, 6000, 0);
    EXPECT_EQ(st.eval, -10);

    // Other upper bits: a miss, the full evaluation overwrites the slot.
    slot ^= 1ULL << 40;
    evaluate(LOW, HIGH, 0);
    EXPECT_EQ(st.eval, first);
    EXPECT_EQ(slot, (st.hash_key & ~0xffffULL) | uint16_t(st.eval));
}

TEST(Evaluate, PawnEndingLeavesPositionalLazyAndCache) {
    set_position("8/8/4k3/8/8/4P3/8/4K3 w - - 0 1");
    clear_eval_cache();
    current().positional = 777;
    current().lazy = 5;
    evaluate(LOW, HIGH, 0);
    EXPECT_EQ(current().positional, 777);
    EXPECT_EQ(current().lazy, 5);
    EXPECT_EQ(eval_cache()[current().hash_key & 0x7fff], 0u);
    expect_sets_of_compute_attacks();
}

TEST(Evaluate, PhaseByteWrappedToZeroIsNoPawnEnding) {
    // 42 queens, a rook and a knight count 256 phase points: the low byte of
    // material_index reads 0 although the board is full of pieces.
    set_position("7k/8/QQQQQQRN/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/2QQQQQQ/K1QQQQQQ b - - 0 1");
    ASSERT_EQ(current().material_index & 0xff, 0u);
    clear_eval_cache();
    evaluate(LOW, HIGH, 0);
    EXPECT_NE(current().king_checkers[Black], 0u); // the queens are seen
    EXPECT_LT(current().eval, -20000);             // Black to move, hopelessly behind
    expect_sets_of_compute_attacks();
}

TEST(Evaluate, ScoresBeyondSixteenBitsSaturateAndComeBackFromTheCache) {
    // Material worth more than the table's value range, in both colours.
    for (const char* fen :
         {"7k/8/QQQQQQRN/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/2QQQQQQ/K1QQQQQQ w - - 0 1",
          "k1qqqqqq/2qqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqrn/8/7K w - - 0 1"}) {
        SCOPED_TRACE(fen);
        set_position(fen);
        clear_eval_cache();
        evaluate(LOW, HIGH, 0);
        const int first = current().eval;
        EXPECT_EQ(std::abs(first), 32767);
        evaluate(LOW, HIGH, 0); // a cache hit
        EXPECT_EQ(current().eval, first);
    }
}

TEST(Evaluate, GainKeepsTheLargestAndDecaysByOne) {
    play(ROOK_FEN, "d1e1", 0, 0);
    evaluate(LOW, HIGH, rook_move());
    const int p = current().positional;
    int16_t& entry = gain_table()[W_ROOK][rook_move() & 0xfff];
    const struct {
        int before, observed, after;
    } cases[] = {{30, 10, 29}, {30, 45, 45}, {45, 45, 45}, {-5, -20, -6}, {0, 3, 3}};
    for (const auto& c : cases) {
        entry = int16_t(c.before);
        ply_stack()[0].positional = p - c.observed; // White moved: gain = new - old
        clear_eval_cache();
        evaluate(LOW, HIGH, rook_move());
        EXPECT_EQ(entry, c.after) << c.before << " seeing " << c.observed;
    }
}

TEST(Evaluate, GainOfABlackMoveIsFromBlacksView) {
    const char* fen = "k2r4/8/8/8/8/8/8/4K3 b - - 0 1";
    play(fen, "d8e8", 0, 0);
    evaluate(LOW, HIGH, move_code("d8e8"));
    const int p = current().positional;
    int16_t& entry = gain_table()[B_ROOK][move_code("d8e8") & 0xfff];
    entry = 0;
    ply_stack()[0].positional = p + 12;
    clear_eval_cache();
    evaluate(LOW, HIGH, move_code("d8e8"));
    EXPECT_EQ(entry, 12);
}

TEST(Evaluate, CapturesAndMovesAfterALazyRecordLeaveTheGainTable) {
    const struct {
        const char* fen;
        const char* move;
        Move kind;
        int root_lazy;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/K2R3n w - - 0 1", "d1h1", 0, 0},                 // capture
        {"4k3/8/8/3pP3/8/8/8/K6N w - d6 0 1", "e5d6", MOVE_EN_PASSANT, 0}, // en passant
        {ROOK_FEN, "d1e1", 0, 1},                                          // lazy parent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        play(c.fen, c.move, c.root_lazy, -30000, c.kind);
        const Move move = move_code(c.move, c.kind);
        int16_t& entry = gain_table()[position().piece_on[move_to(move)]][move & 0xfff];
        entry = 30;
        evaluate(LOW, HIGH, move);
        EXPECT_EQ(current().lazy, 0);
        EXPECT_EQ(entry, 30);
    }
}

TEST(Evaluate, ClearingZeroesCacheAndGainTable) {
    set_position(ROOK_FEN);
    evaluate(LOW, HIGH, 0);
    gain_table()[3][100] = 17;
    clear_eval_cache();
    clear_gain_table();
    for (int i = 0; i < EVAL_CACHE_SIZE; ++i)
        ASSERT_EQ(eval_cache()[i], 0u);
    for (const auto& row : gain_table())
        for (int16_t g : row)
            ASSERT_EQ(g, 0);
}
