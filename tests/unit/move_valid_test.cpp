/*
 * Tests whether a single move code is accepted as playable in the current position. Each row of a
 * table gives a position with White to move, a move and the expected verdict; the parameterised
 * test runs it through the White function and the side dispatcher, then mirrors board and move and
 * expects the same from the Black function. The position is global state, so set_fen has to come
 * before each call. The separate tests at the end fix what the check ignores and one case that
 * exists only for Black.
 */
#include <gtest/gtest.h>

#include "movegen/picker.h"
#include "movegen_fixture.h"

namespace {

using movegen_fixture::set_fen;
// Castling and en passant cannot be told from the squares alone, so their kind is passed
// separately; a promotion is given by a fifth letter in the text.
inline Move mv(const char* text, Move kind = 0) { return movegen_fixture::move(text, kind); }

// One verdict serves both colours, so a row must hold equally after mirroring.
struct ValidityCase {
    // Also becomes the test's name, so it must stay unique even after spaces and punctuation turn
    // into underscores.
    const char* why;
    const char* fen; // White to move; the Black twin is its mirror image
    Move move;
    bool valid;
};

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
// Only kings and rooks, with all rights: no square between them is occupied or attacked, so a
// refusal here comes from the move's kind or shape.
const char* const CASTLE = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";

// Rows often differ in a single detail, so that each rule is tested by itself. In long castling b1
// may be attacked, since only the rook crosses it, but it may not be occupied; an attack on d1,
// which the king crosses, forbids the move. The pawn capture a4h4 guards against wrapping round
// the board: a4 is square 24 and h4 is 31, seven apart just like the proper capture from e2 (12)
// to d3 (19). A kind that does not suit the piece or the squares makes the move invalid, even
// where the plain move would be fine.
const ValidityCase validity_cases[] = {
    {"pawn single push", START, mv("e2e3"), true},
    {"pawn double push", START, mv("e2e4"), true},
    {"knight jump", START, mv("g1f3"), true},
    {"no move", START, 0, false},
    {"empty origin", START, mv("e3e4"), false},
    {"opponent's piece", START, mv("e7e5"), false},
    {"onto an own piece", START, mv("b1d2"), false},
    {"knight to a square it does not reach", START, mv("g1g3"), false},
    {"blocked rook", START, mv("a1a3"), false},
    {"double push onto a Black piece", "4k3/8/8/8/4p3/8/4P3/4K3 w - -", mv("e2e4"), false},
    {"double push over a piece", "4k3/8/8/8/8/4n3/4P3/4K3 w - -", mv("e2e4"), false},
    {"single push onto a piece", "4k3/8/8/8/8/4n3/4P3/4K3 w - -", mv("e2e3"), false},
    {"double push not from the second rank", "4k3/8/8/8/8/4P3/8/4K3 w - -", mv("e3e5"), false},
    {"pawn backwards", "4k3/8/8/8/8/4P3/8/4K3 w - -", mv("e3e2"), false},
    {"pawn capture", "4k3/8/8/8/8/3n4/4P3/4K3 w - -", mv("e2d3"), true},
    {"pawn capture of nothing", START, mv("e2d3"), false},
    {"pawn capture across the board edge", "4k3/8/8/8/P6n/8/8/4K3 w - -", mv("a4h4"), false},
    {"bishop with a free diagonal", "4k3/8/8/8/8/8/8/2B1K3 w - -", mv("c1g5"), true},
    {"bishop blocked by an own pawn", "4k3/8/8/8/8/8/3P4/2B1K3 w - -", mv("c1g5"), false},
    {"bishop blocked by a Black piece", "4k3/8/8/8/8/4n3/8/2B1K3 w - -", mv("c1g5"), false},
    {"bishop takes the blocker", "4k3/8/8/8/8/4n3/8/2B1K3 w - -", mv("c1e3"), true},
    {"rook moves straight", "4k3/8/8/8/8/8/8/R3K3 w - -", mv("a1a8"), true},
    {"rook moves diagonally", "4k3/8/8/8/8/8/8/R3K3 w - -", mv("a1b2"), false},
    {"queen as a bishop", "4k3/8/8/8/8/8/8/3QK3 w - -", mv("d1h5"), true},
    {"queen as a knight", "4k3/8/8/8/8/8/8/3QK3 w - -", mv("d1e3"), false},
    {"queen takes the king", "4k3/8/8/8/8/8/8/4QK2 w - -", mv("e1e8"), false},
    {"king to a free square", "4k3/8/8/8/8/8/8/4K3 w - -", mv("e1d2"), true},
    {"king to an attacked square", "4k3/8/8/8/8/8/8/r3K3 w - -", mv("e1d1"), false},
    {"king takes a defended piece", "4k3/8/8/8/8/8/3n4/3rK3 w - -", mv("e1d2"), false},
    {"king two squares without castling", CASTLE, mv("e1g1"), false},
    {"short castling", CASTLE, mv("e1g1", MOVE_CASTLE), true},
    {"long castling", CASTLE, mv("e1c1", MOVE_CASTLE), true},
    {"short castling without the right", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq -", mv("e1g1", MOVE_CASTLE),
     false},
    {"long castling without the right", "r3k2r/8/8/8/8/8/8/R3K2R w Kkq -", mv("e1c1", MOVE_CASTLE),
     false},
    {"short castling through an attacked f1", "r3kr2/8/8/8/8/8/8/R3K2R w KQq -",
     mv("e1g1", MOVE_CASTLE), false},
    {"short castling onto an attacked g1", "r3k1r1/8/8/8/8/8/8/R3K2R w KQq -",
     mv("e1g1", MOVE_CASTLE), false},
    {"short castling with g1 occupied", "r3k2r/8/8/8/8/8/8/R3K1NR w KQkq -",
     mv("e1g1", MOVE_CASTLE), false},
    {"long castling with b1 attacked", "1r2k2r/8/8/8/8/8/8/R3K2R w KQk -", mv("e1c1", MOVE_CASTLE),
     true},
    {"long castling with b1 occupied", "r3k2r/8/8/8/8/8/8/RN2K2R w KQkq -", mv("e1c1", MOVE_CASTLE),
     false},
    {"long castling with d1 attacked", "r2rk3/8/8/8/8/8/8/R3K2R w KQ -", mv("e1c1", MOVE_CASTLE),
     false},
    // Rights set up from outside may name a rook that is not there.
    {"short castling without the rook at home", "r3k2r/8/8/8/8/8/8/R3K3 w KQkq -",
     mv("e1g1", MOVE_CASTLE), false},
    {"long castling with a knight in the rook's corner", "r3k2r/8/8/8/8/8/8/N3K2R w KQkq -",
     mv("e1c1", MOVE_CASTLE), false},
    {"castling kind on a one-square king step", CASTLE, mv("e1f1", MOVE_CASTLE), false},
    {"castling kind on a rook move", "4k3/8/8/8/8/8/8/4R2K w K -", mv("e1g1", MOVE_CASTLE), false},
    {"castling kind on a queen move", "4k3/8/8/8/8/8/8/4Q2K w Q -", mv("e1c1", MOVE_CASTLE), false},
    {"castling kind on a knight move", "4k3/8/8/8/8/8/8/4K1N1 w - -", mv("g1e2", MOVE_CASTLE),
     false},
    {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", mv("e5d6", MOVE_EN_PASSANT), true},
    {"stale en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - -", mv("e5d6", MOVE_EN_PASSANT), false},
    // En passant squares set up from outside that no double push has left:
    // taking on them would remove a pawn that is not there.
    {"en passant without the pawn that passed", "4k3/8/8/3P4/8/8/8/4K3 w - e6",
     mv("d5e6", MOVE_EN_PASSANT), false},
    {"en passant onto an occupied square", "4k3/8/4n3/3Pp3/8/8/8/4K3 w - e6",
     mv("d5e6", MOVE_EN_PASSANT), false},
    {"en passant square off the sixth rank", "4k3/8/8/8/8/8/3Pp3/7K w - e3",
     mv("d2e3", MOVE_EN_PASSANT), false},
    {"en passant onto another square", "4k3/8/8/2ppP3/8/8/8/4K3 w - d6",
     mv("e5f6", MOVE_EN_PASSANT), false},
    {"en passant square taken as a plain capture", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", mv("e5d6"),
     false},
    {"en passant kind on a capture", "4k3/8/3n4/4P3/8/8/8/4K3 w - -", mv("e5d6", MOVE_EN_PASSANT),
     false},
    {"en passant kind on a push", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", mv("e5e6", MOVE_EN_PASSANT),
     false},
    {"en passant kind on a bishop move", "4k3/8/8/3pB3/8/8/8/4K3 w - d6",
     mv("e5d6", MOVE_EN_PASSANT), false},
    {"queen promotion", "8/4P3/8/8/8/8/k7/4K3 w - -", mv("e7e8q"), true},
    {"knight promotion", "8/4P3/8/8/8/8/k7/4K3 w - -", mv("e7e8n"), true},
    {"push to the last rank without promotion", "8/4P3/8/8/8/8/k7/4K3 w - -", mv("e7e8"), false},
    {"promotion capture", "3r4/4P3/8/8/8/8/k7/4K3 w - -", mv("e7d8r"), true},
    {"promotion onto a blocked square", "4r3/4P3/8/8/8/8/k7/4K3 w - -", mv("e7e8q"), false},
    {"promotion before the last rank", "8/8/4P3/8/8/8/k7/4K3 w - -",
     Move(mv("e6e7") | MOVE_PROMO_QUEEN), false},
    {"promotion kind on a queen move", "8/4Q3/8/8/8/8/k7/4K3 w - -", mv("e7e8q"), false},
    {"promotion kind on a bishop move", "4k3/8/8/8/8/8/1B6/4K3 w - -",
     Move(mv("b2a1") | MOVE_PROMO_QUEEN), false},
    {"unused kind 2", START, Move(mv("e2e3") | 0x2000), false},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ValidityCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const ValidityCase& c, std::ostream* os) { *os << c.why; }

// The table's tests are reported under Table/MoveValidity, which keeps them apart from the plain
// tests of the same name below.
class MoveValidity : public testing::TestWithParam<ValidityCase> {};

TEST_P(MoveValidity, WhiteAndTheMirroredBlackTwin) {
    const ValidityCase& c = GetParam();
    set_fen(c.fen);
    EXPECT_EQ(move_is_valid_white(c.move), c.valid) << c.fen;
    // The same answer is expected when the side to move selects the function.
    EXPECT_EQ(move_is_valid(c.move), c.valid) << "side dispatch";
    set_fen(movegen_fixture::mirror_fen(c.fen));
    // Zero means no move rather than a pair of squares, so it is handed on as it is instead of
    // being mirrored.
    const Move twin = c.move ? movegen_fixture::mirror_move(c.move) : 0;
    EXPECT_EQ(move_is_valid_black(twin), c.valid) << movegen_fixture::mirror_fen(c.fen);
    EXPECT_EQ(move_is_valid(twin), c.valid) << "side dispatch";
}

// Test names may hold only letters, digits and underscores, so every other character is replaced:
// "opponent's piece" becomes opponent_s_piece.
INSTANTIATE_TEST_SUITE_P(Table, MoveValidity, testing::ValuesIn(validity_cases),
                         [](const testing::TestParamInfo<ValidityCase>& param_info) {
                             std::string name;
                             for (const char* c = param_info.param.why; *c; ++c)
                                 name += std::isalnum(*c) ? *c : '_';
                             return name;
                         });

TEST(MoveValidity, ScoreBitsAreIgnored) {
    set_fen(START);
    // The extra bits are joined to e2e4, which the table expects to be valid, so they must not
    // change the verdict.
    EXPECT_TRUE(move_is_valid_white(0x12340000u | CHECK_FLAG | mv("e2e4")));
}

TEST(MoveValidity, BlackEnPassantNeverOntoA1) {
    // Square 0 stands for "no en passant square": a Black pawn on b2 must not
    // take it on a1.
    set_fen("4k3/8/8/8/8/8/1p6/4K3 b - -");
    // The move goes from square 9 to square 0, so simply comparing its target with the stored en
    // passant square would find a match.
    EXPECT_FALSE(move_is_valid_black(mv("b2a1", MOVE_EN_PASSANT)));
}

TEST(MoveValidity, CastlingIgnoresCheckOnTheKing) {
    // Only the squares crossed are tested; the quiet generator is never
    // called in check, and neither is this test for castling.
    set_fen("4r1k1/8/8/8/8/8/8/4K2R w K -");
    // The rook on e8 gives check while f1 and g1 are free, so the answer is still true; callers
    // must rule out castling while in check.
    EXPECT_TRUE(move_is_valid_white(mv("e1g1", MOVE_CASTLE)));
}

// The knight on e2 shields its king from the rook on e8, yet leaving the file is accepted. A true
// result therefore does not prove that the king is safe afterwards, although the king's own steps
// onto attacked squares are refused in the table above.
TEST(MoveValidity, PinsAreNotLookedAt) {
    set_fen("4r1k1/8/8/8/8/8/4N3/4K3 w - -");
    EXPECT_TRUE(move_is_valid_white(mv("e2c3")));
}

} // namespace
