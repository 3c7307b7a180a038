/*
 * Checks the piece-square table, indexed by piece code and then square, whose entries hold an
 * opening and an ending score in one packed integer. Hand-picked White values anchor it, and
 * symmetry tests carry them over to Black, whose entries are the negated White ones. Since Black
 * is stored negated, the entries of both sides can simply be added, as the initial-position test
 * does.
 */
#include <gtest/gtest.h>

#include "board/position.h"
#include "eval/pst.h"

TEST(PieceSquare, WhiteExamples) {
    struct Case {
        PieceCode piece;
        Square square;
        int opening, ending;
    };
    // Pawn entries on the first and last ranks are 0, since no pawn can stand there.
    const Case cases[] = {
        {W_PAWN, E4, 4, -12},       {W_PAWN, A7, -17, -2},        {W_PAWN, A1, 0, 0},
        {W_PAWN, H8, 0, 0},         {W_PAWN, D1, 0, 0},           {W_KNIGHT, E4, 20, 8},
        {W_KNIGHT, F6, 20, 8},      {W_KNIGHT, B1, -42, -17},     {W_KNIGHT, A8, -120, -15},
        {W_KNIGHT, H8, -120, -15},  {W_KNIGHT, A1, -58, -22},     {W_LIGHT_BISHOP, D4, 15, 5},
        {W_DARK_BISHOP, D4, 15, 5}, {W_DARK_BISHOP, C1, -11, -2}, {W_DARK_BISHOP, A1, -7, 0},
        {W_ROOK, D1, 8, 0},         {W_ROOK, E7, 8, 1},           {W_ROOK, H8, -4, -2},
        {W_QUEEN, D1, -7, -7},      {W_QUEEN, D4, 9, 5},          {W_KING, G1, 49, -50},
        {W_KING, E1, -1, -28},      {W_KING, D5, -15, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "piece " << int(c.piece) << " square " << c.square);
        const PackedScore v = piece_square[c.piece][c.square];
        EXPECT_EQ(opening_of(v), c.opening);
        EXPECT_EQ(ending_of(v), c.ending);
    }
}

TEST(PieceSquare, PackedKingOnE1) {
    // The ending half borrows from the opening half: -1 * 65536 - 28 gives 0xfffeffe4, so the raw
    // upper half reads -2 and opening_of must undo the borrow to return -1.
    EXPECT_EQ(uint32_t(piece_square[W_KING][E1]), 0xfffeffe4u);
    EXPECT_EQ(piece_square[B_KING][G8], -pack(49, -50));
}

TEST(PieceSquare, BlackRowsAreTheNegatedMirrorOfWhite) {
    for (PieceCode p = W_PAWN; p <= W_QUEEN; ++p) {
        for (Square s = 0; s < 64; ++s) {
            SCOPED_TRACE(testing::Message() << "piece " << int(p) << " square " << s);
            // XOR with 56 flips the rank and keeps the file: square 4 becomes 60, while 63 - 4
            // gives 59.
            EXPECT_EQ(piece_square[p | BLACK_BIT][s ^ 56], -piece_square[p][s]);
            // Every formula is symmetric in the file, so rotating equals mirroring.
            EXPECT_EQ(piece_square[p | BLACK_BIT][63 - s], -piece_square[p][s]);
            // Equal packed words do not prove that the halves negate cleanly: (15, 5) negated is
            // 0xfff0fffb, whose raw upper half is -16, not -15.
            EXPECT_EQ(opening_of(piece_square[p | BLACK_BIT][s ^ 56]),
                      -opening_of(piece_square[p][s]));
            EXPECT_EQ(ending_of(piece_square[p | BLACK_BIT][s ^ 56]),
                      -ending_of(piece_square[p][s]));
        }
    }
}

TEST(PieceSquare, EmptyRowsAndBishopsOfBothColoursAgree) {
    for (Square s = 0; s < 64; ++s) {
        EXPECT_EQ(piece_square[EMPTY][s], 0);
        EXPECT_EQ(piece_square[BLACK_BIT][s], 0);
        EXPECT_EQ(piece_square[W_LIGHT_BISHOP][s], piece_square[W_DARK_BISHOP][s]);
        EXPECT_EQ(piece_square[B_LIGHT_BISHOP][s], piece_square[B_DARK_BISHOP][s]);
    }
}

TEST(PieceSquare, InitialPositionSumsToZero) {
    const PieceCode back[8] = {W_ROOK, W_KNIGHT,       W_DARK_BISHOP, W_QUEEN,
                               W_KING, W_LIGHT_BISHOP, W_KNIGHT,      W_ROOK};
    // Black's c8 bishop is the light one, its f8 bishop the dark one.
    const PieceCode black_back[8] = {B_ROOK, B_KNIGHT,      B_LIGHT_BISHOP, B_QUEEN,
                                     B_KING, B_DARK_BISHOP, B_KNIGHT,       B_ROOK};
    // Summed without unpacking. White's dark bishop on c1 faces Black's light one on c8, so the
    // total cancels only while both bishop rows agree.
    PackedScore sum = 0;
    for (int f = 0; f < 8; ++f) {
        sum += piece_square[back[f]][square_at(f, 0)] + piece_square[W_PAWN][square_at(f, 1)];
        sum += piece_square[black_back[f]][square_at(f, 7)] + piece_square[B_PAWN][square_at(f, 6)];
    }
    EXPECT_EQ(sum, 0);
}
