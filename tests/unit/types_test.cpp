#include <gtest/gtest.h>

#include "board/position.h"

TEST(PackedScore, HalvesSurviveNegativeValues) {
    struct Case { int opening, ending; uint32_t packed; };
    const Case cases[] = {{-1, -28, 0xfffeffe4u}, {0, 0, 0}, {5, -3, 0x4fffdu}, {-40, 40, 0xffd80028u}};
    for (const Case& c : cases) {
        PackedScore s = pack(c.opening, c.ending);
        EXPECT_EQ(uint32_t(s), c.packed);
        EXPECT_EQ(opening_of(s), c.opening);
        EXPECT_EQ(ending_of(s), c.ending);
    }
}

TEST(MaterialIncrement, FullBoardIsLastTableIndexWithFullPhase) {
    const PieceCode back[8] = {W_ROOK, W_KNIGHT, W_DARK_BISHOP, W_QUEEN, W_KING, W_LIGHT_BISHOP, W_KNIGHT, W_ROOK};
    uint32_t sum = 0;
    for (PieceCode p : back) sum += material_increment[p] + material_increment[p | BLACK_BIT];
    sum += 8 * (material_increment[W_PAWN] + material_increment[B_PAWN]);
    // Black's light and dark bishops stand on c8 and f8: same codes, opposite halves.
    EXPECT_EQ(sum, 419903u * 256 + 32);
}

TEST(PlyState, MakeCopiesTheLeadingBlock) {
    EXPECT_EQ(MAKE_COPY_BYTES, offsetof(PlyState, material_flags) + 1);
    EXPECT_LT(MAKE_COPY_BYTES, offsetof(PlyState, white_attacks) + 1);
}
