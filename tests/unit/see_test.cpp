/*
 * Checks the yes-or-no verdict of the static exchange evaluation on single moves, both captures
 * and quiet moves onto attacked squares. One table of White-to-move positions serves both colours:
 * see_white gets each row as written, see_black its colour-mirrored twin. The move is never
 * played, so the verdict is asked of the position before it.
 */
#include <gtest/gtest.h>

#include "movegen/see.h"
#include "movegen_fixture.h"

using namespace movegen_fixture;

namespace {

// One row; good is the expected verdict. A quiet move that cannot be recaptured counts as good,
// while the even trade of a bishop for a knight does not.
struct Exchange {
    const char* what;
    const char* fen; // White to move
    const char* move;
    bool good;
};

// Many rows sit beside a near twin that differs by one piece or square and flips the verdict. With
// bishops on b2 and a1, b2xe5 wins a knight, the rook recaptures and the a1 bishop takes the rook:
// good. Without the a1 bishop the exchange stops at the rook's capture: not good.
const Exchange EXCHANGES[] = {
    {"knight onto a square a pawn covers", "4k3/8/8/8/4p3/8/8/4K1N1 w - - 0 1", "g1f3", false},
    {"rook takes a pawn a pawn defends", "4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", false},
    {"rook takes an undefended pawn", "4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", true},
    {"queen next to their king, covered by our rook", "4k3/R7/8/8/8/8/8/3QK3 w - - 0 1", "d1d7",
     true},
    {"queen next to their king, uncovered", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1d7", false},
    {"queen takes a pawn whose bishop is pinned on another diagonal",
     "8/6k1/3p4/4b3/8/8/1B6/3QK3 w - - 0 1", "d1d6", true},
    {"queen takes a pawn an unpinned bishop defends", "8/6k1/3p4/4b3/8/8/8/3QK3 w - - 0 1", "d1d6",
     false},
    {"rook onto the pin line, where the pinned bishop may recapture",
     "7k/8/8/8/3b4/8/7K/B1R1R3 w - - 0 1", "c1c3", false},
    {"rook off the pin line, where the pinned bishop may not", "7k/8/8/8/3b4/8/7K/B1R1R3 w - - 0 1",
     "e1e3", true},
    {"the pinner itself moves: the bishop is free to recapture",
     "K2k4/8/8/8/3b4/8/8/3R2n1 w - - 0 1", "d1g1", false},
    {"another piece moves: the pin holds", "K2k4/8/8/8/3b4/7N/8/3R2n1 w - - 0 1", "h3g1", true},
    {"bishop behind the capturing bishop", "4r1k1/8/8/4n3/8/8/1B6/B5K1 w - - 0 1", "b2e5", true},
    {"capturing bishop without a second one", "4r1k1/8/8/4n3/8/8/1B6/6K1 w - - 0 1", "b2e5", false},
    {"bishop behind a recapturing bishop", "4r1k1/4r3/8/8/2N5/2B5/1B6/6K1 w - - 0 1", "c4e5", true},
    {"one recapturing bishop too few", "4r1k1/4r3/8/8/2N5/2B5/8/6K1 w - - 0 1", "c4e5", false},
    {"a queen used in the exchange is not seen again behind the next slider",
     "k7/6q1/5Q2/4b3/8/1N6/8/7K w - - 0 1", "b3d4", false},
    {"our king covers the square their king recaptures on", "8/8/4k3/R3p3/4K3/8/8/8 w - - 0 1",
     "a5e5", true},
    {"their king recaptures freely", "8/8/4k3/R3p3/8/4K3/8/8 w - - 0 1", "a5e5", false},
    {"our king may not recapture into their king's cover", "4r3/8/5k2/R3p3/4K3/8/8/8 w - - 0 1",
     "a5e5", false},
    {"king takes a defended pawn", "4k3/8/8/8/8/5p2/4p3/4K3 w - - 0 1", "e1e2", false},
    {"king takes an undefended pawn", "4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", "e1e2", true},
    {"even trade of a bishop for a knight a pawn defends", "4k3/8/2p5/3n4/8/8/6B1/4K3 w - - 0 1",
     "g2d5", false},
};

} // namespace

TEST(See, TableOfExchanges) {
    for (const Exchange& e : EXCHANGES) {
        SCOPED_TRACE(e.what);
        set_fen(e.fen);
        EXPECT_EQ(see_white(move(e.move)), e.good);
    }
}

// The verdict must not depend on colour, so good is reused unchanged; d1d5 for White becomes d8d4
// for Black.
TEST(See, BlackAnswersTheMirroredExchanges) {
    for (const Exchange& e : EXCHANGES) {
        SCOPED_TRACE(e.what);
        set_fen(mirror_fen(e.fen));
        EXPECT_EQ(see_black(mirror_move(move(e.move))), e.good);
    }
}
