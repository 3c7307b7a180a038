#include <gtest/gtest.h>

#include "movegen/checks.h"
#include "movegen/see.h"
#include "movegen_fixture.h"

using namespace movegen_fixture;

namespace {

std::vector<ScoredMove> checks(Bitboard targets) {
    return entries([=](ScoredMove* l) {
        return position().white_to_move ? generate_checks_white(l, targets)
                                        : generate_checks_black(l, targets);
    });
}

std::vector<std::string> check_texts(Bitboard targets) {
    std::vector<std::string> out;
    for (ScoredMove e : checks(targets)) {
        EXPECT_EQ(e & ~MOVE_MASK, 0u) << "check entries carry no score";
        out.push_back(text(e));
    }
    return out;
}

using Texts = std::vector<std::string>;

} // namespace

TEST(Checks, DiscoveringKnightMovesAnywhereOutsideTheTargets) {
    // Rook a1 behind the knight d1, Black king h1. The pawn on e3 covers f2,
    // so the knight's direct check there is not repeated.
    set_fen("K7/8/8/8/8/4p3/8/R2N3k w - - 0 1");
    EXPECT_EQ(check_texts(0), Texts({"d1b2", "d1f2", "d1c3", "d1e3"}));
    EXPECT_EQ(check_texts(position().bitboards[BLACK_OCCUPANCY]), Texts({"d1b2", "d1f2", "d1c3"}));
    EXPECT_EQ(check_texts(bit(C3) | bit(E3)), Texts({"d1b2", "d1f2"}));
    // Without the pawn the direct knight check passes both filters.
    set_fen("K7/8/8/8/8/8/8/R2N3k w - - 0 1");
    EXPECT_EQ(check_texts(0), Texts({"d1b2", "d1f2", "d1c3", "d1e3", "d1f2"}));
}

TEST(Checks, DiscoveringSlidersMoveFreelyThenDirectChecksByKind) {
    // Bishop c7 blocks rook a7 on the seventh rank, rook d4 blocks bishop a1
    // on the long diagonal; both move anywhere. Then the rook's direct
    // checks, then the bishop's.
    set_fen("8/R1B3k1/8/8/3R4/8/8/B6K w - - 0 1");
    EXPECT_EQ(check_texts(0),
              Texts({"d4d1", "d4d2", "d4d3", "d4a4", "d4b4", "d4c4", "d4e4", "d4f4", "d4g4",
                     "d4h4", "d4d5", "d4d6", "d4d7", "d4d8", "c7h2", "c7g3", "c7f4", "c7a5",
                     "c7e5", "c7b6", "c7d6", "c7b8", "c7d8", "d4g4", "d4d7", "c7e5"}));
}

TEST(Checks, QueenCheckOntoAPawnDefendedSquareIsSkipped) {
    // Qxc6 would check and even passes the exchange test (the knight on b4
    // backs it up), but the unpinned pawn b7 covers c6.
    set_fen("4k3/1p6/2q5/8/QN6/8/8/6K1 w - - 0 1");
    EXPECT_TRUE(see_white(move("a4c6")));
    EXPECT_EQ(check_texts(0), Texts({"a4a8"}));
}

TEST(Checks, PawnPushesNeedSupport) {
    struct Case {
        const char* fen;
        Texts moves;
    };
    const Case cases[] = {
        // Rooks behind the pawns: the h-file side first.
        {"8/8/4k3/8/3P1P2/8/8/3RKR2 w - - 0 1", {"f4f5", "d4d5"}},
        // Unsupported: the king would take the pawn.
        {"8/8/4k3/8/3P1P2/8/8/4K3 w - - 0 1", {}},
        // Support from a bishop covering the square; the bishop's own check
        // on f5 fails the exchange test, the one on g4 passes.
        {"8/8/4k3/8/5P2/7B/8/4K3 w - - 0 1", {"h3g4", "f4f5"}},
        // Double push with the rook behind the pawn on its second rank.
        {"8/8/8/4k3/8/8/5P2/4KR2 w - - 0 1", {"f2f4"}},
        // The same for Black, mirrored.
        {"3rkr2/8/8/3p1p2/8/4K3/8/8 b - - 0 1", {"f5f4", "d5d4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        set_fen(c.fen);
        EXPECT_EQ(check_texts(0), c.moves);
    }
}

TEST(Checks, PawnCapturesThatCheckAndTargetsKeepThemOut) {
    // From d5 and f5 a pawn attacks the king on e6: the captures towards
    // the a-file first, then those towards the h-file.
    set_fen("8/8/4k3/3n1r2/2P1P3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(check_texts(0), Texts({"e4d5", "c4d5", "e4f5"}));
    EXPECT_EQ(check_texts(position().bitboards[BLACK_OCCUPANCY]), Texts({}));
}

TEST(Checks, DiscoveringPawnOnTheSeventhWritesNothing) {
    set_fen("1r1r4/R1P4k/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(check_texts(0), Texts({}));
}

TEST(Checks, DiscoveringKingLeavesTheLineAndAvoidsAttackedSquares) {
    // King b2 blocks the bishop a1 on the long diagonal to h8; the rook on
    // c8 covers the c-file, and c3 would stay on the diagonal anyway.
    set_fen("2r4k/8/8/8/8/8/1K6/B7 w - - 0 1");
    EXPECT_EQ(check_texts(0), Texts({"b2b1", "b2a2", "b2a3", "b2b3"}));
}

TEST(Checks, DiscoveringPawnPushesAndCaptures) {
    // Pawn c2 between rook a2 and the king on h2: both pushes, then the
    // capture towards the h-file before the one towards the a-file.
    set_fen("8/8/8/8/8/1b1b4/R1P4k/K7 w - - 0 1");
    EXPECT_EQ(check_texts(0), Texts({"c2c3", "c2c4", "c2d3", "c2b3"}));
    EXPECT_EQ(check_texts(bit(D3)), Texts({"c2c3", "c2c4", "c2b3"}));
    // On the king's own file a push would not uncover the rook.
    set_fen("4k3/8/8/8/3n4/4P3/8/K3R3 w - - 0 1");
    EXPECT_EQ(check_texts(0), Texts({"e3d4"}));
}

TEST(Checks, TheirKingIsNeverATarget) {
    // Illegal: Black is in check from the pawn f6, which also blocks the
    // bishop a1. The push is a discovered check; taking the king is not a move.
    set_fen("8/6k1/5P2/8/8/8/8/B3K3 w - - 0 1");
    EXPECT_EQ(check_texts(0), Texts({"f6f7"}));
}
