/*
 * Checks the exact entries, move and score together, that the check evasion generator writes for a
 * side in check. Each test loads a FEN into the global position and then calls the local wrapper,
 * which runs the generator over that position and collects its output. The expected lists start
 * with the king moves and continue with captures and blocks from pawn up to queen. The cases cover
 * each type of checker, double check, the destination filter, both colours, and boards where
 * nothing, or no capture of a king, may be written.
 */
#include <gtest/gtest.h>

#include "movegen/evasions.h"
#include "movegen_fixture.h"

using namespace movegen_fixture;

namespace {

// As the destination filter this removes nothing, so the default call asks for every evasion.
constexpr Bitboard ALL = ~Bitboard(0);
// Expected scores of moves that capture nothing, one for each kind of mover. The top byte falls
// from 7 for the king and 6 for a pawn to 2 for the queen. A quiet promotion to a queen scores as
// PAWN_STEP too, while the other three promotion pieces are expected with 0.
constexpr uint32_t KING_STEP = 0x07000000, PAWN_STEP = 0x06008000, KNIGHT_STEP = 0x05008000,
                   BISHOP_STEP = 0x04008000, ROOK_STEP = 0x03008000, QUEEN_STEP = 0x02008000;

// The generator gets only the output list and the filter, so set_fen must have run before this
// call.
std::vector<ScoredMove> evasions(Bitboard targets = ALL) {
    return entries([=](ScoredMove* l) { return generate_evasions(l, targets); });
}

// Rook e8 checks the king on e1; every kind of answer exists.
const char* const ROOK_CHECK = "4r3/5P2/6k1/1B5R/Q7/2N5/8/4K3 w - - 0 1";

} // namespace

TEST(Evasions, SingleCheckWritesKingMovesThenCapturesAndBlocksByKind) {
    set_fen(ROOK_CHECK);
    // King steps run by ascending destination square. The pawn's capture is also a promotion and
    // gives four entries, of which only the queen's carries a score.
    expect_entries(evasions(), {
                                   // e2 stays on the rook's file.
                                   {"e1d1", KING_STEP},
                                   {"e1f1", KING_STEP},
                                   {"e1d2", KING_STEP},
                                   {"e1f2", KING_STEP},
                                   {"f7e8q", 0xe8200000},
                                   {"f7e8n", 0},
                                   {"f7e8r", 0},
                                   {"f7e8b", 0},
                                   {"c3e2", KNIGHT_STEP},
                                   {"c3e4", KNIGHT_STEP},
                                   {"b5e2", BISHOP_STEP},
                                   {"b5e8", 0xc6200000},
                                   {"h5e5", ROOK_STEP},
                                   {"a4e4", QUEEN_STEP},
                               });
}

TEST(Evasions, TargetsLimitEveryDestination) {
    // Only the checker's square: no king step to an empty square, no block.
    set_fen(ROOK_CHECK);
    expect_entries(evasions(position().bitboards[BLACK_OCCUPANCY]), {
                                                                        {"f7e8q", 0xe8200000},
                                                                        {"f7e8n", 0},
                                                                        {"f7e8r", 0},
                                                                        {"f7e8b", 0},
                                                                        {"b5e8", 0xc6200000},
                                                                    });
    // The filter narrows the legal answers and adds none. The knight on c3 and the queen on a4
    // also reach d1, but that square is off the e-file and blocks nothing, so only the king may go
    // there.
    expect_entries(evasions(bit(D1) | bit(E4)),
                   {{"e1d1", KING_STEP}, {"c3e4", KNIGHT_STEP}, {"a4e4", QUEEN_STEP}});
}

TEST(Evasions, PawnCheckLetsTheKingStepBehindIt) {
    // Undefended pawn on f2: the king takes it or steps to d2 on its diagonal.
    set_fen("4k3/8/8/8/8/8/5p2/4K3 w - - 0 1");
    expect_entries(evasions(), {{"e1d1", KING_STEP},
                                {"e1f1", KING_STEP},
                                {"e1d2", KING_STEP},
                                {"e1e2", KING_STEP},
                                {"e1f2", 0xab000000}});
    // Defended by g3 the pawn cannot be taken.
    set_fen("4k3/8/8/8/8/6p1/5p2/4K3 w - - 0 1");
    // The list is the one above without e1f2: the four quiet steps do not depend on whether the
    // checker is defended.
    expect_entries(
        evasions(),
        {{"e1d1", KING_STEP}, {"e1f1", KING_STEP}, {"e1d2", KING_STEP}, {"e1e2", KING_STEP}});
}

TEST(Evasions, DoubleCheckAllowsOnlyKingMoves) {
    // Knight f3 and rook e8; the bishop on h5 could take the knight.
    set_fen("4r1k1/8/8/7B/8/5n2/8/R3K3 w - - 0 1");
    // From h5 the bishop reaches both checkers, f3 and e8, yet taking either leaves the other
    // giving check. The king cannot use d2, which the knight covers, or e2, which lies on the
    // rook's file.
    expect_entries(evasions(), {{"e1d1", KING_STEP}, {"e1f1", KING_STEP}, {"e1f2", KING_STEP}});
}

TEST(Evasions, KnightCheckIsAnsweredOnTheKnightsSquareOnly) {
    set_fen("4k3/8/Q7/8/8/3n4/2P1P3/4K3 w - - 0 1");
    // A knight's check passes over no squares, so there is nothing to block and the other pieces
    // may only capture on d3. The king also loses f2 to the knight.
    expect_entries(evasions(), {{"e1d1", KING_STEP},
                                {"e1f1", KING_STEP},
                                {"e1d2", KING_STEP},
                                {"c2d3", 0xb8200000},
                                {"e2d3", 0xb8200000},
                                {"a6d3", 0xb4000000}});
}

TEST(Evasions, EnPassantTakesTheCheckingPawn) {
    // d7-d5 gave check to the king on e4.
    set_fen("8/8/8/2Pp4/4K3/8/8/k7 w - d6 0 1");
    // The en passant capture lands on d6, which is neither the checker's square nor a block, so a
    // filter on those squares alone would lose it. The king's capture on d5 stands among the quiet
    // steps because king moves are ordered by square, not by captures first.
    expect_entries(evasions(), {
                                   {"e4d3", KING_STEP},
                                   {"e4e3", KING_STEP},
                                   {"e4f3", KING_STEP},
                                   {"e4d4", KING_STEP},
                                   {"e4f4", KING_STEP},
                                   {"e4d5", 0xab000000},
                                   {"e4e5", KING_STEP},
                                   {"e4f5", KING_STEP},
                                   {"c5d6", 0xb0100000, MOVE_EN_PASSANT},
                               });
    // With colours swapped the pawn captures down the board, from c4 to d3. The king's capture now
    // comes first, since d4 is its lowest destination.
    set_fen(mirror_fen("8/8/8/2Pp4/4K3/8/8/k7 w - d6 0 1"));
    expect_entries(evasions(), {
                                   {"e5d4", 0xab000000},
                                   {"e5e4", KING_STEP},
                                   {"e5f4", KING_STEP},
                                   {"e5d5", KING_STEP},
                                   {"e5f5", KING_STEP},
                                   {"e5d6", KING_STEP},
                                   {"e5e6", KING_STEP},
                                   {"e5f6", KING_STEP},
                                   {"c4d3", 0xb0100000, MOVE_EN_PASSANT},
                               });
}

TEST(Evasions, PawnBlocksByAscendingOriginThenDoublePushes) {
    // Bishop a8 checks along the long diagonal.
    set_fen("b7/8/1P6/2P5/8/8/4P3/k6K w - - 0 1");
    // Single pushes come first: c5 stands on a lower rank than b6 and so precedes it. The pawn on
    // e2 has the lowest origin but comes last, because its block on e4 is a double push; e2e3 is
    // absent as e3 is off the diagonal.
    expect_entries(evasions(), {{"h1g1", KING_STEP},
                                {"h1h2", KING_STEP},
                                {"c5c6", PAWN_STEP},
                                {"b6b7", PAWN_STEP},
                                {"e2e4", PAWN_STEP}});
}

TEST(Evasions, PromotionBlockWritesAllFourPieces) {
    set_fen("K6r/2P5/8/8/8/8/8/7k w - - 0 1");
    // The king has no step to b8, which the rook attacks along the back rank.
    expect_entries(evasions(), {{"a8a7", KING_STEP},
                                {"a8b7", KING_STEP},
                                {"c7c8q", PAWN_STEP},
                                {"c7c8n", 0},
                                {"c7c8r", 0},
                                {"c7c8b", 0}});
}

TEST(Evasions, BlackTakesTheCheckerFromTheAFileSideFirst) {
    // White knight on d6 checks the king on e8; pawns c7 and e7 take it.
    set_fen("4k3/2p1p3/3N4/8/8/8/8/4K3 b - - 0 1");
    // Here c7 comes before e7, just as c2 comes before e2 when White takes a knight on d3. The
    // king's missing f7 is covered by the knight.
    expect_entries(evasions(), {{"e8d7", KING_STEP},
                                {"e8d8", KING_STEP},
                                {"e8f8", KING_STEP},
                                {"c7d6", 0xb8200000},
                                {"e7d6", 0xb8200000}});
}

TEST(Evasions, NotInCheckWritesNothing) {
    set_fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    // The king has five free squares here, yet without a checker none is written. The generator
    // therefore cannot stand in for a general one when the side to move is not in check.
    EXPECT_TRUE(evasions().empty());
}

TEST(Evasions, TouchingKingsAreNeverATarget) {
    // An illegal position the position command keeps: the kings touch.
    set_fen("8/8/8/8/8/8/4k3/4K2R w - - 0 1");
    // Only destinations are tested, so the rest of the list is left open for such a board; a move
    // to e2 would capture the king.
    for (ScoredMove e : evasions())
        EXPECT_NE(move_to(e), E2) << text(e);
}

TEST(Evasions, CheckerOnOurFirstRank) {
    // No pawn of ours can stand behind c1; the knight takes, the bishop blocks.
    set_fen("4k3/8/8/8/8/1N3B2/8/2r1K3 w - - 0 1");
    // f1 is missing although the king now shields it from the rook: once the king steps there, it
    // is still on the rook's rank.
    expect_entries(evasions(), {{"e1d2", KING_STEP},
                                {"e1e2", KING_STEP},
                                {"e1f2", KING_STEP},
                                {"b3c1", 0xc7200000},
                                {"f3d1", BISHOP_STEP}});
}
