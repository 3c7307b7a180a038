#include <gtest/gtest.h>

#include <string>

#include "eval/endgame_rules.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval_fixture.h"

using namespace eval_fixture;

namespace {

PawnEntry draw_weights(uint8_t white, uint8_t black) {
    PawnEntry e{};
    e.draw_weight[White] = white;
    e.draw_weight[Black] = black;
    return e;
}

int full_evaluation(const std::string& fen) {
    set_position(fen);
    clear_eval_cache();
    evaluate(NO_LOWER_BOUND, NO_UPPER_BOUND, 0);
    return current().eval;
}

} // namespace

TEST(EndgameRules, DrawWeightDampsUpToOneHundred) {
    const struct {
        int score;
        uint8_t white, black;
        int expected;
    } cases[] = {
        {150, 36, 0, 94},                    // 150 - 100 * 36 / 64
        {-150, 0, 36, -94},                  // the same for Black
        {50, 64, 0, 0},                      // full weight wipes out a small edge
        {-30, 0, 25, -19},                   // -30 + 30 * 25 / 64
        {250, 36, 36, 194},                  // only the first 100 count
        {0, 64, 64, 0},     {40, 0, 64, 40}, // the weight of the side behind does not matter
    };
    for (const auto& c : cases)
        EXPECT_EQ(damp_draws(c.score, draw_weights(c.white, c.black)), c.expected) << c.score;
}

TEST(EndgameRules, FiftyMoveScaling) {
    const struct {
        int score, reversible, expected;
    } cases[] = {
        {640, 50, 640},  // not yet
        {640, 51, 630},  // 63 / 64
        {640, 100, 140}, // 14 / 64
        {-640, 51, -630}, {-100, 100, -21}, {100, 113, 1},
        {100, 114, 0},    {640, 200, 0}, // beyond 114 the score stays zero, never changes sign
        {-640, 255, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fifty_move_scale(c.score, c.reversible), c.expected)
            << c.score << " at " << c.reversible;
}

TEST(EndgameRules, KbnkDrivesTheKingToTheBishopsCorner) {
    const struct {
        const char* fen;
        int score, expected;
    } cases[] = {
        {"8/8/8/8/8/8/8/k2KBN2 w - - 0 1", 500, 500},   // a1 with a dark bishop (e1)
        {"7k/8/8/8/8/8/8/3KBN2 w - - 0 1", 500, 500},   // h8 as well
        {"8/8/8/8/8/8/8/3KBN1k w - - 0 1", 500, 360},   // h1: A = 7, B = 0
        {"k7/8/8/8/8/8/8/3KBN2 w - - 0 1", 500, 360},   // a8
        {"8/8/8/8/4k3/8/8/3KBN2 w - - 0 1", 500, 390},  // e4: A = 4, B = 3
        {"8/8/8/8/8/8/8/3KB1Nk w - - 0 1", 500, 360},   // the knight elsewhere changes nothing
        {"8/8/8/8/8/8/8/3K1BNk w - - 0 1", 500, 500},   // light bishop f1: h1 is its corner
        {"3kbn2/8/8/8/8/8/8/7K w - - 0 1", -500, -500}, // Black's light bishop e8: h1 is its corner
        {"3kbn2/8/8/8/8/8/8/K7 w - - 0 1", -500, -360}, // a1 is the wrong one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        set_position(c.fen);
        EXPECT_EQ(kbnk_corner(c.score), c.expected);
    }
}

TEST(EndgameRules, LoneMinorDraws) {
    const struct {
        const char* fen;
        bool draw;
    } cases[] = {
        {"1k6/P7/8/8/8/8/8/1N2K3 w - - 0 1", true},     // knight, a7, king b8
        {"2k5/P7/8/8/8/8/8/1N2K3 w - - 0 1", false},    // king c8 is too far
        {"7k/7P/8/8/8/8/8/1N2K3 w - - 0 1", true},      // h7 and h8
        {"1k6/P7/8/8/8/8/1P6/1N2K3 w - - 0 1", false},  // a second pawn
        {"6k1/8/8/8/8/8/7P/3BK3 w - - 0 1", true},      // light bishop d1: wrong colour for h8
        {"6k1/8/8/8/8/8/7P/4KB2 w - - 0 1", true},      // light bishop f1
        {"6k1/8/8/8/8/8/7P/2B1K3 w - - 0 1", false},    // dark bishop c1 controls h8
        {"6k1/6p1/7p/7P/8/8/8/4KB2 w - - 0 1", false},  // h5 against g7 and h6
        {"6k1/6p1/8/7P/8/8/8/4KB2 w - - 0 1", true},    // h5 against g7 only
        {"1k6/8/8/8/8/8/P7/2B1K3 w - - 0 1", true},     // dark bishop, a-pawn, king b8
        {"1k6/8/8/8/8/8/P7/4KB2 w - - 0 1", false},     // light bishop controls a8
        {"1k6/1p6/p7/P7/8/8/8/2B1K3 w - - 0 1", false}, // a5 against b7 and a6
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true},      // no pawn at all
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/6P1/1N2K3 w - - 0 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        set_position(c.fen);
        EXPECT_EQ(lone_minor_rules(300, MAT_WHITE_LONE_MINOR), c.draw ? 0 : 300);
        // Only the side ahead or equal is held to a draw.
        EXPECT_EQ(lone_minor_rules(-300, MAT_WHITE_LONE_MINOR), -300);
        set_position(mirror_fen(c.fen));
        EXPECT_EQ(lone_minor_rules(-300, MAT_BLACK_LONE_MINOR), c.draw ? 0 : -300);
        EXPECT_EQ(lone_minor_rules(300, MAT_BLACK_LONE_MINOR), 300);
    }
}

TEST(EndgameRules, KnightAndRookPawnThroughTheEvaluation) {
    EXPECT_EQ(full_evaluation("1k6/P7/8/8/8/8/8/1N2K3 w - - 0 1"), 0);
    EXPECT_GT(full_evaluation("2k5/P7/8/8/8/8/8/1N2K3 w - - 0 1"), 100);
    EXPECT_EQ(full_evaluation("1k6/P7/8/8/8/8/8/1N2K3 b - - 0 1"), 0);
    EXPECT_LT(full_evaluation("2k5/P7/8/8/8/8/8/1N2K3 b - - 0 1"), -100);
}

TEST(EndgameRules, WrongBishopThroughTheEvaluation) {
    EXPECT_EQ(full_evaluation("6k1/8/8/8/8/8/7P/4KB2 w - - 0 1"), 0);
    EXPECT_GT(full_evaluation("6k1/8/8/8/8/8/7P/2B1K3 w - - 0 1"), 100);
}
