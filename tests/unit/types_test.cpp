#include <gtest/gtest.h>

#include "board/bitops.h"
#include "board/position.h"

TEST(PackedScore, HalvesSurviveNegativeValues) {
    struct Case {
        int opening, ending;
        uint32_t packed;
    };
    const Case cases[] = {
        {-1, -28, 0xfffeffe4u}, {0, 0, 0}, {5, -3, 0x4fffdu}, {-40, 40, 0xffd80028u}};
    for (const Case& c : cases) {
        PackedScore s = pack(c.opening, c.ending);
        EXPECT_EQ(uint32_t(s), c.packed);
        EXPECT_EQ(opening_of(s), c.opening);
        EXPECT_EQ(ending_of(s), c.ending);
    }
}

// Sums of many packed terms can reach the ends of the 32-bit range; reading
// the halves back must not overflow there.
TEST(PackedScore, HalvesReadBackAtTheEndsOfTheRange) {
    struct Case {
        uint32_t packed;
        int opening, ending;
    };
    const Case cases[] = {
        {0x7fffffffu, 32768, -1},    {0x80000000u, -32768, 0}, {0x80008000u, -32767, -32768},
        {0x7fff7fffu, 32767, 32767}, {0xffffffffu, 0, -1},     {0x00008000u, 1, -32768},
    };
    for (const Case& c : cases) {
        const PackedScore s = PackedScore(c.packed);
        EXPECT_EQ(opening_of(s), c.opening) << std::hex << c.packed;
        EXPECT_EQ(ending_of(s), c.ending) << std::hex << c.packed;
    }
}

TEST(MaterialIncrement, FullBoardIsLastTableIndexWithFullPhase) {
    const PieceCode back[8] = {W_ROOK, W_KNIGHT,       W_DARK_BISHOP, W_QUEEN,
                               W_KING, W_LIGHT_BISHOP, W_KNIGHT,      W_ROOK};
    uint32_t sum = 0;
    for (PieceCode p : back)
        sum += material_increment[p] + material_increment[p | BLACK_BIT];
    sum += 8 * (material_increment[W_PAWN] + material_increment[B_PAWN]);
    // Black's light and dark bishops stand on c8 and f8: same codes, opposite halves.
    EXPECT_EQ(sum, 419903u * 256 + 32);
}

// The 32-bit build counts and scans bitboards as two 32-bit halves: sets on
// either side of the middle, on both, and at the ends.
TEST(BitTricks, CountAndScanAcrossBothHalves) {
    struct Case {
        Bitboard b;
        int count, low, high;
    };
    const Case cases[] = {
        {0x1, 1, 0, 0},
        {0x80000000ULL, 1, 31, 31},
        {0x100000000ULL, 1, 32, 32},
        {0x8000000000000000ULL, 1, 63, 63},
        {0x8000000000000001ULL, 2, 0, 63},
        {0x0000000180000000ULL, 2, 31, 32},
        {0xffffffff00000000ULL, 32, 32, 63},
        {0x00000000ffffffffULL, 32, 0, 31},
        {~Bitboard(0), 64, 0, 63},
        {0x0123456789abcdefULL, 32, 0, 56},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(popcount(c.b), c.count) << std::hex << c.b;
        EXPECT_EQ(lsb(c.b), c.low) << std::hex << c.b;
        EXPECT_EQ(msb(c.b), c.high) << std::hex << c.b;
        Bitboard rest = c.b;
        EXPECT_EQ(pop_lsb(rest), c.low);
        EXPECT_EQ(rest, c.b & (c.b - 1));
    }
    EXPECT_EQ(popcount(0), 0);
}
