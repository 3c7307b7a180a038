/*
 * Compares the precomputed square tables with slow coordinate arithmetic and with hand-written
 * cases at the board's edges. Squares run from a1 = 0 along the ranks, so a2 is 8, and steps are
 * given as file and rank offsets. Later tests build on earlier ones: line_type and king_attacks
 * are checked on their own first, then serve to work out what interpose and evade must hold for
 * each pair of king and checker.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "board/bitops.h"
#include "board/geometry.h"
#include "board_reference.h"

using reference::squares;

TEST(Geometry, StepTablesMatchCoordinateSteps) {
    for (Square s = 0; s < 64; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(square_bit[s], Bitboard(1) << s);
        EXPECT_EQ(square_clear[s], ~(Bitboard(1) << s));
        EXPECT_EQ(knight_attacks[s],
                  reference::jumps(
                      s, {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}}));
        EXPECT_EQ(king_attacks[s],
                  reference::jumps(
                      s, {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}));
        EXPECT_EQ(step_up_left[s], reference::jumps(s, {{-1, 1}}));
        EXPECT_EQ(step_up_right[s], reference::jumps(s, {{1, 1}}));
        EXPECT_EQ(step_down_left[s], reference::jumps(s, {{-1, -1}}));
        EXPECT_EQ(step_down_right[s], reference::jumps(s, {{1, -1}}));
        EXPECT_EQ(pawn_attacks[White][s], reference::jumps(s, {{-1, 1}, {1, 1}}));
        EXPECT_EQ(pawn_attacks[Black][s], reference::jumps(s, {{-1, -1}, {1, -1}}));
        EXPECT_EQ(bishop_lines[s], reference::bishop(s, 0));
        EXPECT_EQ(rook_lines[s], reference::rook(s, 0));
        // bishop_lines and rook_lines have just been compared with the reference, so they can
        // stand in for it here.
        EXPECT_EQ(queen_lines[s], bishop_lines[s] | rook_lines[s]);
        EXPECT_EQ(not_bishop_lines[s], ~bishop_lines[s]);
        EXPECT_EQ(not_rook_lines[s], ~rook_lines[s]);
    }
}

TEST(Geometry, EdgeSquaresDoNotWrap) {
    struct Case {
        const char* what;
        Bitboard got, expected;
    };
    // A plain index offset lands on the far side of the board at an edge: a5 is 32, and 32 + 7 is
    // 39, which is h5.
    const Case cases[] = {
        {"knight a1", knight_attacks[A1], squares({B3, C2})},
        {"knight h8", knight_attacks[H8], squares({G6, F7})},
        {"knight b7", knight_attacks[B7], squares({D8, D6, C5, A5})},
        {"king h4", king_attacks[H4], squares({G3, H3, G4, G5, H5})},
        {"white pawn a2", pawn_attacks[White][A2], squares({B3})},
        {"white pawn h2", pawn_attacks[White][H2], squares({G3})},
        {"white pawn e8", pawn_attacks[White][E8], 0},
        {"black pawn a7", pawn_attacks[Black][A7], squares({B6})},
        {"black pawn e1", pawn_attacks[Black][E1], 0},
        {"up-left a5", step_up_left[A5], 0},
        {"up-right h5", step_up_right[H5], 0},
        {"down-right h5", step_down_right[H5], 0},
        {"down-left b1", step_down_left[B1], 0},
        {"file c", file_mask[2], 0x0404040404040404ULL},
        {"rank 8", rank_mask[7], 0xff00000000000000ULL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_EQ(popcount(bishop_lines[A1]), 7);
    EXPECT_EQ(popcount(bishop_lines[D4]), 13);
    // From any square a rook sees seven others on its file and seven on its rank.
    for (Square s = 0; s < 64; ++s)
        EXPECT_EQ(popcount(rook_lines[s]), 14);
}

TEST(Geometry, LineTypeOfSquarePairs) {
    struct Case {
        Square a, b;
        uint8_t type;
    };
    // Near misses matter here: h1 is 7 and a2 is 8, neighbours by number but on no common line.
    // For c5 and f2 file plus rank is 6 both times, which puts them on one H1A8 diagonal.
    const Case cases[] = {
        {A1, H8, LINE_A1H8_DIAGONAL}, {H1, A8, LINE_H1A8_DIAGONAL}, {A1, H1, LINE_RANK},
        {A1, A8, LINE_FILE},          {A1, B3, LINE_NONE},          {E4, E4, LINE_NONE},
        {C5, F2, LINE_H1A8_DIAGONAL}, {G2, B7, LINE_H1A8_DIAGONAL}, {B2, G7, LINE_A1H8_DIAGONAL},
        {H1, A2, LINE_NONE},          {D3, D7, LINE_FILE},          {H6, A6, LINE_RANK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line_type[c.a][c.b], c.type) << c.a << " " << c.b;
        EXPECT_EQ(line_type[c.b][c.a], c.type) << c.b << " " << c.a;
    }
}

TEST(Geometry, InterposeAndEvadeCases) {
    struct Case {
        const char* what;
        Bitboard got, expected;
    };
    // The king is the first index and the checker the second. interpose includes the checker,
    // since capturing it also ends the check, and for a knight holds nothing else. evade starts
    // from the king's steps and drops those on the checking line: e4 against a8 loses d5 and the
    // square behind, f3. An adjacent checker stays in because it may be captured; for h4 against
    // g3 the square behind is off the board, so nothing is dropped.
    const Case cases[] = {
        {"interpose e1 e8", interpose[E1][E8], squares({E8, E7, E6, E5, E4, E3, E2})},
        {"interpose e1 f3 (knight)", interpose[E1][F3], squares({F3})},
        {"interpose e1 e2 (adjacent)", interpose[E1][E2], squares({E2})},
        {"interpose a1 h8", interpose[A1][H8], squares({H8, G7, F6, E5, D4, C3, B2})},
        {"interpose h1 a8", interpose[H1][A8], squares({A8, B7, C6, D5, E4, F3, G2})},
        {"interpose a4 h4", interpose[A4][H4], squares({H4, G4, F4, E4, D4, C4, B4})},
        {"evade e1 e8", evade[E1][E8], squares({D1, F1, D2, F2})},
        {"evade e1 e2", evade[E1][E2], squares({D1, F1, D2, E2, F2})},
        {"evade e4 a8", evade[E4][A8], king_attacks[E4] & ~squares({D5, F3})},
        {"evade e1 f3 (knight)", evade[E1][F3], king_attacks[E1]},
        {"evade a1 h1", evade[A1][H1], squares({A2, B2})},
        {"evade h4 a4", evade[H4][A4], squares({G3, H3, G5, H5})},
        {"evade e4 f5 (adjacent)", evade[E4][F5], king_attacks[E4] & ~squares({D3})},
        {"evade h4 g3 (adjacent)", evade[H4][G3], king_attacks[H4]},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

namespace {
int distance(Square a, Square b) {
    // King-move distance: the larger of the file and rank differences.
    return std::max(std::abs(file_of(a) - file_of(b)), std::abs(rank_of(a) - rank_of(b)));
}
} // namespace

// Every pair: the checker, plus the squares strictly between it and an aligned king
// (same line as both, and the distances add up).
TEST(Geometry, InterposeHoldsTheSquaresBetween) {
    for (Square k = 0; k < 64; ++k)
        for (Square c = 0; c < 64; ++c) {
            const uint8_t line = line_type[k][c];
            // Added by hand, because line_type of a square with itself is LINE_NONE and the loop
            // below therefore passes over the checker, as it does the king.
            Bitboard expected = square_bit[c];
            // For e4 and e6, e5 adds up as 1 + 1 = 2, but e8 gives 4 + 2 and stays out.
            for (Square t = 0; t < 64; ++t)
                if (line != LINE_NONE && line_type[k][t] == line && line_type[t][c] == line &&
                    distance(k, t) + distance(t, c) == distance(k, c))
                    expected |= square_bit[t];
            ASSERT_EQ(interpose[k][c], expected) << k << " " << c;
        }
}

// The king never steps along the checking line (the slider would still hit it),
// except onto an adjacent checker.
TEST(Geometry, EvadeLeavesOnlySquaresOffTheCheckingLine) {
    for (Square k = 0; k < 64; ++k)
        for (Square c = 0; c < 64; ++c) {
            const uint8_t line = line_type[k][c];
            Bitboard expected = 0;
            for (Square t = 0; t < 64; ++t) {
                if (!(king_attacks[k] & square_bit[t])) continue;
                // Only the type of line is compared, not the direction, so the steps on both sides
                // of the king drop out.
                if (t == c || line == LINE_NONE || line_type[k][t] != line)
                    expected |= square_bit[t];
            }
            ASSERT_EQ(evade[k][c], expected) << k << " " << c;
        }
}
