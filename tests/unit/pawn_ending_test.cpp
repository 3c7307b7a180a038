#include <gtest/gtest.h>

#include <string>

#include "board/bitops.h"
#include "board/geometry.h"
#include "eval/attack_sets.h"
#include "eval/material.h"
#include "eval/pawn_ending.h"
#include "pawn_positions.h"

namespace {

using pawn_test::colour_mirror;
using pawn_test::set_up;

struct Static {
    int eval;  // what evaluate_pawn_ending wrote, side to move's view
    int plain; // the scaled structure score before any ending rule, White's view
};

Static run(const std::string& fen) {
    set_up(fen);
    const MaterialEntry m = material_lookup();
    PawnEntry& entry = pawn_hash_entry();
    entry.key = ~current().pawn_key; // force the evaluator to fill it
    if (position().white_to_move)
        evaluate_pawn_ending<White>(m.value, m.scale);
    else
        evaluate_pawn_ending<Black>(m.value, m.scale);
    EXPECT_EQ(entry.key, current().pawn_key);
    const int plain = m.scale * (m.value + ending_of(entry.score + current().pst_score)) / 128;
    return {current().eval, plain};
}

int white_view(const std::string& fen) {
    const int v = run(fen).eval;
    return position().white_to_move ? v : -v;
}

TEST(PawnEnding, KpkDrawIsExactlyZero) {
    // Opposition with White to move: a pawn up, yet a draw.
    const Static s = run("8/4k3/8/4K3/4P3/8/8/8 w -");
    EXPECT_GT(s.plain, 100);
    EXPECT_EQ(s.eval, 0);
}

TEST(PawnEnding, KpkWinIsRankBonusPlusPieceSquares) {
    // The same position with Black to move is lost: 250 + 75 * 3 + the ending pst.
    const Static s = run("8/4k3/8/4K3/4P3/8/8/8 b -");
    EXPECT_EQ(-s.eval, 250 + 75 * 3 + ending_of(current().pst_score));
    // The Black pawn twin, looked up through 63 - s.
    const Static t = run("8/8/8/4p3/4k3/8/4K3/8 w -");
    EXPECT_EQ(t.eval, s.eval);
    EXPECT_EQ(run("8/8/8/4p3/4k3/8/4K3/8 b -").eval, 0);
}

TEST(PawnEnding, RookPawnsAgainstTheCornerKingDraw) {
    EXPECT_EQ(run("6k1/8/8/7P/7P/8/8/6K1 w -").eval, 0);
    EXPECT_EQ(run("7k/8/8/7P/7P/8/8/6K1 b -").eval, 0);
    EXPECT_EQ(run("8/8/8/8/p7/p7/8/1K4k1 w -").eval, 0);   // Black's a-pawns, White king by a1
    EXPECT_GT(white_view("5k2/8/8/7P/7P/8/8/6K1 w -"), 0); // f8 is too far
}

TEST(PawnEnding, SideAheadWithoutPawnsScoresZero) {
    const Static s = run("8/8/8/3K4/8/8/8/k7 w -");
    EXPECT_NE(s.plain, 0); // the kings' squares alone favour White
    EXPECT_EQ(s.eval, 0);
}

TEST(PawnEnding, UnstoppablePawnWinsTheRace) {
    // a5 runs, the Black king on h8 (or e8 with White to move) is outside its square.
    Static s = run("7k/7p/8/P7/8/8/8/4K3 w -");
    EXPECT_EQ(s.eval, s.plain + 150 + 50 * 4);
    s = run("4k3/7p/8/P7/8/8/8/4K3 w -");
    EXPECT_EQ(s.eval, s.plain + 150 + 50 * 4);
    // With Black to move the e8 king catches it; from d8 it is inside anyway.
    s = run("4k3/7p/8/P7/8/8/8/4K3 b -");
    EXPECT_EQ(-s.eval, s.plain);
    s = run("3k4/7p/8/P7/8/8/8/4K3 w -");
    EXPECT_EQ(s.eval, s.plain);
    // A Black pawn as far advanced takes the bonus away.
    s = run("7k/8/8/P7/7p/8/8/4K3 w -");
    EXPECT_EQ(s.eval, s.plain);
}

TEST(PawnEnding, EscortedPawnWinsTheRace) {
    // d6 with its king on c7 queens whatever the Black king does. Black's a-pawn
    // runs too, but two ranks behind.
    const Static s = run("8/2K5/3P4/p7/8/8/8/6k1 b -");
    EXPECT_EQ(-s.eval, s.plain + 150 + 50 * 5);
    // One rank behind is close enough to spoil the race.
    const Static t = run("8/2K5/3P4/8/p7/8/8/6k1 b -");
    EXPECT_EQ(-t.eval, t.plain);
}

TEST(PawnEnding, RookPawnEscortNeedsTheNeighbouringFile) {
    // a6 with its king on b8 queens; on a8 the king only stands in the way.
    Static s = run("1K5k/8/P6p/8/8/8/8/8 w -");
    EXPECT_EQ(s.eval, s.plain + 150 + 50 * 5);
    s = run("K6k/8/P6p/8/8/8/8/8 w -");
    EXPECT_EQ(s.eval, s.plain);
}

TEST(PawnEnding, PawnOnItsSecondRankCountsFromItsDoubleStep) {
    // a2 runs from a3: five ranks to go against a king six files away.
    const Static s = run("8/8/8/6k1/8/8/P6P/7K w -");
    EXPECT_EQ(s.eval, s.plain + 150 + 50 * 1);
}

TEST(PawnEnding, AttackAndCheckerSetsFromPawnsAndKings) {
    set_up("8/8/8/3k4/4P3/8/8/4K3 b -");
    current().discoverers[White] = current().discoverers[Black] = ~Bitboard(0);
    const MaterialEntry m = material_lookup();
    evaluate_pawn_ending<Black>(m.value, m.scale);
    EXPECT_EQ(current().attacks[White], bit(D5) | bit(F5) | king_attacks[E1]);
    EXPECT_EQ(current().attacks[Black], king_attacks[D5]);
    EXPECT_EQ(current().king_checkers[Black], bit(E4));
    EXPECT_EQ(current().king_checkers[White], 0u);
    EXPECT_EQ(current().discoverers[White], 0u);
    EXPECT_EQ(current().discoverers[Black], 0u);

    // Touching kings (an illegal position) check each other.
    set_up("8/8/8/8/8/3k4/4K3/8 w -");
    evaluate_pawn_ending<White>(0, 128);
    EXPECT_EQ(current().king_checkers[Black], bit(E2));
    EXPECT_EQ(current().king_checkers[White], bit(D3));
}

TEST(PawnEnding, LeavesPositionalAndLazyAlone) {
    set_up("8/4k3/8/4K3/4P3/8/8/8 w -");
    current().positional = 1234;
    current().lazy = 7;
    evaluate_pawn_ending<White>(116, 184);
    EXPECT_EQ(current().positional, 1234);
    EXPECT_EQ(current().lazy, 7);
}

// Pawn endings whose colour-mirrored twin (other side to move) must get the same score.
const char* const ENDINGS[] = {
    "8/4k3/8/4K3/4P3/8/8/8 w -",   "8/4k3/8/4K3/4P3/8/8/8 b -",    "7k/7p/8/P7/8/8/8/4K3 w -",
    "4k3/7p/8/P7/8/8/8/4K3 b -",   "8/2K5/3P4/p7/8/8/8/6k1 b -",   "8/2K5/3P4/8/p7/8/8/6k1 b -",
    "6k1/8/8/7P/7P/8/8/6K1 w -",   "8/5k2/8/3P4/2P5/8/p7/6K1 w -", "8/8/1p3k2/1P6/5P2/5K2/8/8 w -",
    "8/pp4k1/8/8/8/8/PP4K1/8 b -", "8/8/8/3K4/8/8/8/k7 w -",       "8/1k6/8/1PK5/8/8/8/8 b -",
    "8/8/8/8/8/k7/p7/2K5 w -",     "1K5k/8/P6p/8/8/8/8/8 w -",     "8/8/8/6k1/8/8/P6P/7K w -",
};

TEST(PawnEnding, SetsAgreeWithComputeAttacks) {
    for (const char* fen : ENDINGS) {
        run(fen);
        const PlyState mine = current();
        compute_attacks();
        EXPECT_EQ(mine.attacks[White], current().attacks[White]) << fen;
        EXPECT_EQ(mine.attacks[Black], current().attacks[Black]) << fen;
        EXPECT_EQ(mine.king_checkers[White], current().king_checkers[White]) << fen;
        EXPECT_EQ(mine.king_checkers[Black], current().king_checkers[Black]) << fen;
        EXPECT_EQ(mine.discoverers[White], current().discoverers[White]) << fen;
        EXPECT_EQ(mine.discoverers[Black], current().discoverers[Black]) << fen;
    }
}

TEST(PawnEnding, ColourMirrorScoresAlike) {
    for (const char* fen : ENDINGS) {
        const int a = run(fen).eval;
        const int b = run(colour_mirror(fen)).eval;
        EXPECT_EQ(a, b) << fen;
    }
}

} // namespace
