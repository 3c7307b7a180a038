#include <gtest/gtest.h>

#include "movegen/captures.h"
#include "movegen_fixture.h"

using namespace movegen_fixture;

namespace {

Bitboard black_pieces() {
    return position().bitboards[BLACK_OCCUPANCY] & ~position().bitboards[B_KING];
}
Bitboard white_pieces() {
    return position().bitboards[WHITE_OCCUPANCY] & ~position().bitboards[W_KING];
}

std::vector<ScoredMove> white_captures(Bitboard targets) {
    return entries([&](ScoredMove* l) { return generate_captures_white(l, targets); });
}
std::vector<ScoredMove> black_captures(Bitboard targets) {
    return entries([&](ScoredMove* l) { return generate_captures_black(l, targets); });
}

// Every kind of capture for White, each step's order visible.
const char* const WHITE_FIXTURE = "r3k3/1P6/4qb2/3pP3/2P1N3/1n5B/2P4n/R2Q2K1 w - d6 0 1";

} // namespace

TEST(Captures, WhiteWritesEachStepInOrder) {
    set_fen(WHITE_FIXTURE);
    expect_entries(white_captures(black_pieces()), {
                                                       {"e5d6", 0xb0100000, MOVE_EN_PASSANT},
                                                       {"c2b3", 0xb8200000},
                                                       {"c4d5", 0xb0100000},
                                                       {"e5f6", 0xc0200000},
                                                       {"e4f6", 0xbf100000},
                                                       {"h3e6", 0xce200000},
                                                       {"a1a8", 0xc5100000},
                                                       {"d1d5", 0xac000000},
                                                       {"g1h2", 0xb3000000},
                                                       {"b7b8q", 0xd8000000},
                                                       {"b7a8q", 0xf0200000},
                                                   });
}

TEST(Captures, BlackMirrorsTheRulesWithAscendingSquares) {
    // The White fixture with colours swapped; Black's pawn captures onto f3
    // come before those onto d4 because squares are scanned upwards.
    set_fen(mirror_fen(WHITE_FIXTURE));
    expect_entries(black_captures(white_pieces()), {
                                                       {"e4d3", 0xb0100000, MOVE_EN_PASSANT},
                                                       {"c7b6", 0xb8200000},
                                                       {"e4f3", 0xc0200000},
                                                       {"c5d4", 0xb0100000},
                                                       {"e5f3", 0xbf100000},
                                                       {"h6e3", 0xce200000},
                                                       {"a8a1", 0xc5100000},
                                                       {"d8d4", 0xac000000},
                                                       {"g8h7", 0xb3000000},
                                                       {"b2b1q", 0xd8000000},
                                                       {"b2a1q", 0xf0200000},
                                                   });
}

TEST(Captures, TargetsLimitCapturesButNotEnPassantOrPushPromotions) {
    set_fen(WHITE_FIXTURE);
    // No target: en passant and the promotion push only.
    expect_entries(white_captures(0),
                   {{"e5d6", 0xb0100000, MOVE_EN_PASSANT}, {"b7b8q", 0xd8000000}});
    // A target that nothing attacks skips the piece scan.
    set_fen("r3k3/1P6/8/3pP2n/8/8/8/6K1 w - d6 0 1");
    expect_entries(white_captures(bit(H5)),
                   {{"e5d6", 0xb0100000, MOVE_EN_PASSANT}, {"b7b8q", 0xd8000000}});
    expect_entries(
        white_captures(bit(A8)),
        {{"e5d6", 0xb0100000, MOVE_EN_PASSANT}, {"b7b8q", 0xd8000000}, {"b7a8q", 0xf0200000}});
}

TEST(Captures, KnightPromotionsOnlyWhenTheKnightChecks) {
    // Black king g7: a knight on e8 checks it, one on d8 or c8 does not.
    set_fen("2r1r3/3P2k1/8/8/8/8/8/K7 w - - 0 1");
    expect_entries(white_captures(black_pieces()), {
                                                       {"d7d8q", 0xd8000000},
                                                       {"d7c8q", 0xf0200000},
                                                       {"d7e8q", 0xf0200000},
                                                       {"d7e8n", 0xe2200000},
                                                   });
    // Black king f7: the knight push to d8 checks.
    set_fen("8/3P1k2/8/8/8/8/8/K7 w - - 0 1");
    expect_entries(white_captures(black_pieces()), {{"d7d8q", 0xd8000000}, {"d7d8n", 0xc2000000}});
}

TEST(Captures, KingTakesDefendedPieces) {
    // The pawn on e2 is defended by f3; the search finds the capture illegal.
    set_fen("4k3/8/8/8/8/5p2/4p3/4K3 w - - 0 1");
    expect_entries(white_captures(black_pieces()), {{"e1e2", 0xab000000}});
}

TEST(Captures, EnPassantNeedsThePawnThatPassed) {
    struct Case {
        const char* fen;
        size_t entries;
    };
    const Case cases[] = {
        {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", 2},   // from e5, then from c5
        {"4k3/8/8/2P1P3/8/8/8/4K3 w - d6 0 1", 0},   // nothing stands on d5
        {"4k3/8/3n4/2PpP3/8/8/8/4K3 w - d6 0 1", 0}, // d6 is occupied
        {"4k3/8/8/8/2PpP3/8/8/4K3 w - d5 0 1", 0},   // not the sixth rank
        {"4k3/8/8/8/2pPp3/8/8/4K3 b - d3 0 1", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        set_fen(c.fen);
        const auto list = position().white_to_move ? white_captures(0) : black_captures(0);
        EXPECT_EQ(list.size(), c.entries);
        for (ScoredMove e : list)
            EXPECT_EQ(move_kind(e), MOVE_EN_PASSANT);
    }
    set_fen("4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1");
    expect_entries(white_captures(0),
                   {{"e5d6", 0xb0100000, MOVE_EN_PASSANT}, {"c5d6", 0xb0100000, MOVE_EN_PASSANT}});
}

TEST(Captures, DispatchTakesTheSideToMoveAndNeverTargetsTheKing) {
    // Black to move with the White king capturable by the rook: illegal, but
    // the dispatch must not hand the king to make.
    set_fen("4k3/8/8/8/K7/8/8/rN6 b - - 0 1");
    const auto list = entries([](ScoredMove* l) { return generate_captures(l, ~Bitboard(0)); });
    expect_entries(list, {{"a1b1", 0xb5000000}});
}
