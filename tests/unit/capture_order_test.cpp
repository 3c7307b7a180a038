#include <gtest/gtest.h>

#include "movegen/capture_order.h"

namespace {

// Rows: pawn, knight, bishop, rook, queen, king; columns: pawn, knight,
// bishop, rook, queen, nothing.
constexpr uint32_t EXPECTED[6][6] = {
    {0xb0100000, 0xb8200000, 0xc0200000, 0xc8200000, 0xd0200000, 0x06008000},
    {0xaf000000, 0xb7100000, 0xbf100000, 0xc7200000, 0xcf200000, 0x05008000},
    {0xae000000, 0xb6100000, 0xbe100000, 0xc6200000, 0xce200000, 0x04008000},
    {0xad000000, 0xb5000000, 0xbd000000, 0xc5100000, 0xcd200000, 0x03008000},
    {0xac000000, 0xb4000000, 0xbc000000, 0xc4000000, 0xcc100000, 0x02008000},
    {0xab000000, 0xb3000000, 0xbb000000, 0xc3000000, 0xcb000000, 0x07000000},
};

// White codes of the kinds in the order of the rows; bishops have two codes.
const PieceCode KINDS[6][2] = {
    {W_PAWN, W_PAWN}, {W_KNIGHT, W_KNIGHT}, {W_LIGHT_BISHOP, W_DARK_BISHOP},
    {W_ROOK, W_ROOK}, {W_QUEEN, W_QUEEN},   {W_KING, W_KING}};

} // namespace

TEST(CaptureOrder, EveryAttackerAgainstEveryVictimOfTheOtherColour) {
    for (int a = 0; a < 6; ++a)
        for (PieceCode attacker : KINDS[a])
            for (int v = 0; v < 6; ++v)
                for (PieceCode victim : KINDS[v]) {
                    SCOPED_TRACE(testing::Message() << int(attacker) << " x " << int(victim));
                    const uint32_t want = EXPECTED[a][v];
                    if (v == 5) {
                        // The king column is 0; the empty column scores evasions.
                        EXPECT_EQ(capture_order_tables[attacker][victim | BLACK_BIT], 0u);
                        EXPECT_EQ(capture_order_tables[attacker | BLACK_BIT][victim], 0u);
                        EXPECT_EQ(capture_order_tables[attacker][EMPTY], want);
                        EXPECT_EQ(capture_order_tables[attacker | BLACK_BIT][EMPTY], want);
                    } else {
                        EXPECT_EQ(capture_order_tables[attacker][victim | BLACK_BIT], want);
                        EXPECT_EQ(capture_order_tables[attacker | BLACK_BIT][victim], want);
                    }
                }
}
