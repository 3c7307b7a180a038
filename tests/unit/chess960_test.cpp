// Castling on any back-rank set-up: the Chess960 castling field, make and
// unmake of every castling shape, the validity test, the move text and the
// perft counts of Chess960 positions.
#include <gtest/gtest.h>

#include "board/castling.h"
#include "board/make.h"
#include "eval/attack_sets.h"
#include "movegen/perft.h"
#include "movegen/picker.h"
#include "movegen_fixture.h"
#include "position_helpers.h"
#include "uci/move_text.h"
#include "uci/options.h"
#include "uci/position_moves.h"

namespace {

using movegen_fixture::move;

// FENs are read the Chess960 way for the length of a test; the standard
// set-up comes back for the tests that follow.
class Chess960 : public ::testing::Test {
  protected:
    // The flag has to be on before a FEN is read, because it decides how the castling field is
    // understood.
    void SetUp() override { chess960 = true; }
    void TearDown() override {
        chess960 = false;
        // castling_paths and castle_mask are global and keep the set-up of the last FEN, so
        // clearing the flag alone would leave it behind for later tests.
        set_standard_castling();
    }
    // Sets up the FEN as the position command does; its diagnostic lines.
    static std::string read(const std::string& fen) {
        const std::string lines = helpers::set_fen(fen);
        // The attack sets describe one position, so they are computed after the FEN is in place.
        compute_attacks();
        return lines;
    }
};

constexpr Square NONE = -1;

// The rook a right names, or NONE.
Square named_rook(int index) {
    // King and rook cannot share a square, so equal squares are free to mark a right without a
    // usable rook.
    const CastlingPath& p = castling_paths[index];
    return p.king_from == p.rook_from ? NONE : p.rook_from;
}

// The rights are bits 1, 2, 4 and 8 in the order of the rooks array. A right can be set while its
// rook is NONE; those rows expect a diagnostic.
struct FieldCase {
    const char* why;
    const char* fen;
    uint8_t rights;
    Square rooks[4]; // White short, White long, Black short, Black long
    bool reported;
};

// A file letter beyond the king towards the h-file names the short side, otherwise the long side.
// With the king on g1, H gives bit 1 and F gives bit 2. The king's own file counts as long, hence
// rights 2 in that row, and H with G both name the short side, hence rights 1 and no rook.
const FieldCase field_cases[] = {
    {"corner letters, standard set-up",
     "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
     15,
     {H1, A1, H8, A8},
     false},
    {"file letters, standard set-up",
     "r3k2r/8/8/8/8/8/8/R3K2R w HAha -",
     15,
     {H1, A1, H8, A8},
     false},
    {"file letters",
     "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf -",
     15,
     {H1, F1, H8, F8},
     false},
    {"corner letters name the outermost rooks",
     "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq -",
     15,
     {H1, F1, H8, F8},
     false},
    {"K names the outer of two rooks",
     "1k6/8/8/8/8/8/8/R2K2RR w KQ -",
     3,
     {H1, A1, NONE, NONE},
     false},
    {"a file letter names the inner rook",
     "1k6/8/8/8/8/8/8/R2K2RR w GQ -",
     3,
     {G1, A1, NONE, NONE},
     false},
    {"each side its own set-up",
     "nrbkqrnb/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQfb -",
     15,
     {H1, A1, F8, B8},
     false},
    {"Black alone", "1r3kr1/8/8/8/8/8/8/4K3 w gb -", 12, {NONE, NONE, G8, B8}, false},
    {"no rights", "1r3kr1/8/8/8/8/8/8/4K3 w - -", 0, {NONE, NONE, NONE, NONE}, false},
    {"no rook on the long side", "4k3/8/8/8/8/8/8/4K2R w KQ -", 3, {H1, NONE, NONE, NONE}, true},
    {"a file without a rook", "4k3/8/8/8/8/8/8/R3K2R w HC -", 3, {H1, NONE, NONE, NONE}, true},
    {"the king's own file", "4k3/8/8/8/8/8/8/R3K2R w E -", 2, {NONE, NONE, NONE, NONE}, true},
    {"the other side's rook", "4k3/8/8/8/8/8/8/4K2r w H -", 1, {NONE, NONE, NONE, NONE}, true},
    {"a Black letter for a White rook",
     "4k3/8/8/8/8/8/8/4K2R w h -",
     4,
     {NONE, NONE, NONE, NONE},
     true},
    {"two rooks for one right", "4k3/8/8/8/8/8/8/4K1RR w HG -", 1, {NONE, NONE, NONE, NONE}, true},
    {"the king off its back rank",
     "4k3/8/8/8/8/8/4K3/R6R w HA -",
     3,
     {NONE, NONE, NONE, NONE},
     true},
};

TEST_F(Chess960, CastlingFieldNamesTheRooks) {
    for (const FieldCase& c : field_cases) {
        SCOPED_TRACE(c.why);
        // The whole output is compared, so a field with two bad rights, such as HA with the king
        // on e2, must still give a single line.
        EXPECT_EQ(read(c.fen), c.reported ? "error positional: illegal castling\n" : "");
        EXPECT_EQ(current().castling, c.rights);
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(named_rook(index), c.rooks[index]) << "right " << index;
    }
}

TEST_F(Chess960, WithTheOptionOffTheFieldReadsAsBefore) {
    // Overrides SetUp for this test; TearDown clears the flag in either case.
    chess960 = false;
    // File letters are no standard rights, and KQkq needs the kings on e1 and e8.
    EXPECT_EQ(read("bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf -"), "");
    // The file letters are passed over without a diagnostic and leave no right set.
    EXPECT_EQ(current().castling, 0);
    EXPECT_EQ(read("bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq -"),
              "error positional: illegal castling\n");
    // The paths are back on the standard squares. H1 would fit the Chess960 reading as well, but
    // E8 would not, since the Black king stands on g8.
    EXPECT_EQ(castling_paths[0].rook_from, H1);
    EXPECT_EQ(castling_paths[3].king_from, E8);
}

TEST_F(Chess960, TheMaskFollowsTheKingAndRooks) {
    read("bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf -");
    // An entry holds the rights that survive a move from or to its square. The king on g1 costs
    // White both, 15 - 3 = 12, while the rook on h1 costs the short one, 15 - 1 = 14.
    EXPECT_EQ(castle_mask[G1], 12);
    EXPECT_EQ(castle_mask[H1], 14);
    EXPECT_EQ(castle_mask[F1], 13);
    EXPECT_EQ(castle_mask[G8], 3);
    EXPECT_EQ(castle_mask[F8], 7);
    // The standard squares of king and rooks mean nothing here.
    EXPECT_EQ(castle_mask[E1], 15);
    EXPECT_EQ(castle_mask[A1], 15);
    EXPECT_EQ(castle_mask[E8], 15);
}

// The after field is the piece placement alone, without side to move or rights.
struct CastlingShape {
    const char* why;
    const char* fen;
    const char* text; // the king takes its rook
    const char* after;
};

// Short castling ends with king on g and rook on f, long with king on c and rook on d, wherever
// they began. From b1 and a1, the text b1a1 puts the king on c1 and the rook on d1. In the swap
// each piece lands where the other stood, so placing one before both are lifted would lose a
// piece.
const CastlingShape shapes[] = {
    {"standard short", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1h1", "r3k2r/8/8/8/8/8/8/R4RK1"},
    {"standard long, Black", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8a8", "2kr3r/8/8/8/8/8/8/R3K2R"},
    {"king and rook swap squares", "rk2q3/pp3ppp/8/8/8/8/PP3PPP/3Q1KR1 w Ga -", "f1g1",
     "rk2q3/pp3ppp/8/8/8/8/PP3PPP/3Q1RK1"},
    {"the rook stands on the king's target", "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb -",
     "e1g1", "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R3RK1"},
    {"long over the rook's target", "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 b GBgb -", "e8b8",
     "2kr2r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1"},
    {"the king already on its target", "r1k5/ppp5/8/8/8/8/5PPP/6KR w Ha -", "g1h1",
     "r1k5/ppp5/8/8/8/8/5PPP/5RK1"},
    {"the Black king already on its target", "r1k5/ppp5/8/8/8/8/5PPP/6KR b Ha -", "c8a8",
     "2kr4/ppp5/8/8/8/8/5PPP/6KR"},
    {"the rook already on its target", "4k3/8/8/8/8/8/8/3RK3 w D -", "e1d1",
     "4k3/8/8/8/8/8/8/2KR4"},
    {"the king moves towards the h-file on the long side", "4k3/8/8/8/8/8/8/RK6 w A -", "b1a1",
     "4k3/8/8/8/8/8/8/2KR4"},
    {"Black short from b8", "1k5r/8/8/8/8/8/8/4K3 b h -", "b8h8", "5rk1/8/8/8/8/8/8/4K3"},
};

TEST_F(Chess960, EveryCastlingShapeMakesAndUnmakes) {
    board_fixture::DistinctPieceSquare distinct;
    for (const CastlingShape& c : shapes) {
        SCOPED_TRACE(c.why);
        read(c.fen);
        const Move m = find_generated_move(move_from_text(c.text));
        // Stops the whole test if the castling was not generated, so that no other move is played
        // in its place.
        ASSERT_EQ(move_kind(m), MOVE_CASTLE);
        // Read before the move, because play_move changes the side to move.
        const Colour us = side_to_move();
        const auto before = board_fixture::BoardSnapshot::take();
        play_move(m);
        EXPECT_EQ(helpers::placement_text(), c.after);
        board_fixture::expect_consistent_with_scratch();
        // Castling uses up both rights of the side that castled, bits 3 for White and 12 for
        // Black. The opponent's may remain.
        EXPECT_EQ(current().castling & (us == White ? 3 : 12), 0);
        EXPECT_EQ(current().reversible, 0);
        // The text has the king taking its own rook, but the move must not be recorded as a
        // capture.
        EXPECT_EQ(current().captured, EMPTY);
        take_back_move(m);
        board_fixture::expect_same_board(before);
    }
}

TEST_F(Chess960, ARookMoveOrCaptureClearsItsRightOnly) {
    const char* const fen = "1r3kr1/8/8/8/8/8/8/1R3KR1 w GBgb -";
    read(fen);
    play_move(find_generated_move(move_from_text("g1g8")));
    // From 15, leaving g1 clears bit 1 and arriving on g8 clears bit 4, which leaves 10.
    EXPECT_EQ(current().castling, 2 | 8); // White's g-rook left, Black's was taken
    board_fixture::expect_consistent_with_scratch();
    // The moves in this test are not taken back, so the FEN is read again to start from all four
    // rights.
    read(fen);
    play_move(find_generated_move(move_from_text("b1b2")));
    EXPECT_EQ(current().castling, 1 | 4 | 8);
    read(fen);
    play_move(find_generated_move(move_from_text("f1e1")));
    EXPECT_EQ(current().castling, 4 | 8);
}

// The move is coded from the king's square to its castling target, unlike the text form, which
// names the rook's square.
struct ValidityCase {
    const char* why;
    const char* fen;
    Move move;
    bool valid;
};

// A king already on its target gives a move with equal from and to squares, such as g1g1. In the
// shielding rows the b1 rook goes to d1, which opens the line from a1 to the king on c1: a rook or
// queen there makes the castling illegal, a knight does not. The a3 knight attacks b1, which the
// rook crosses and the king does not, so that castling stands.
const ValidityCase validity_cases[] = {
    {"king and rook swap", "rk2q3/pp3ppp/8/8/8/8/PP3PPP/3Q1KR1 w Ga -", move("f1g1", MOVE_CASTLE),
     true},
    {"the same without the right", "rk2q3/pp3ppp/8/8/8/8/PP3PPP/3Q1KR1 w a -",
     move("f1g1", MOVE_CASTLE), false},
    {"a standard castling from elsewhere", "rk2q3/pp3ppp/8/8/8/8/PP3PPP/3Q1KR1 w Ga -",
     move("e1g1", MOVE_CASTLE), false},
    {"onto the rook's square", "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb -",
     move("e1g1", MOVE_CASTLE), true},
    {"long, over the rook's target", "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb -",
     move("e1c1", MOVE_CASTLE), true},
    {"long with a knight in the way", "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1RN1K1R1 w GBgb -",
     move("e1c1", MOVE_CASTLE), false},
    {"the king stays on its target", "r1k5/ppp5/8/8/8/8/5PPP/6KR w Ha -", move("g1g1", MOVE_CASTLE),
     true},
    {"the king crosses an attacked square", "4r1k1/8/8/8/8/8/8/1K5R w H -",
     move("b1g1", MOVE_CASTLE), false},
    {"the same with the square safe", "6k1/8/8/8/8/8/8/1K5R w H -", move("b1g1", MOVE_CASTLE),
     true},
    {"the rook crosses an attacked square", "4k3/8/8/8/8/n7/8/R2K4 w A -",
     move("d1c1", MOVE_CASTLE), true},
    {"the rook shields its king from a rook behind it", "4k3/pp6/8/8/8/8/6PP/rR2K2R w HB -",
     move("e1c1", MOVE_CASTLE), false},
    {"the same with the king on its target", "4k3/pp6/8/8/8/8/6PP/rRK4R w HB -",
     move("c1c1", MOVE_CASTLE), false},
    {"the same with a queen behind", "4k3/pp6/8/8/8/8/6PP/qR2K2R w HB -", move("e1c1", MOVE_CASTLE),
     false},
    {"a knight behind the rook does not check", "4k3/pp6/8/8/8/8/6PP/nR2K2R w HB -",
     move("e1c1", MOVE_CASTLE), true},
};

TEST_F(Chess960, CastlingValidity) {
    for (const ValidityCase& c : validity_cases) {
        read(c.fen);
        EXPECT_EQ(move_is_valid(c.move), c.valid) << c.why;
        // The generators agree with the test.
        EXPECT_EQ(find_generated_move(c.move) != 0, c.valid) << c.why;
    }
}

// The flag is part of the case because one move has two texts: e1g1 with castling kind is written
// e1h1 with the option on and e1g1 with it off.
struct TextCase {
    const char* fen;
    bool chess960;
    const char* text;
    Move move;
};

const TextCase text_cases[] = {
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", true, "e1h1", move("e1g1", MOVE_CASTLE)},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", true, "e1a1", move("e1c1", MOVE_CASTLE)},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", true, "e8h8", move("e8g8", MOVE_CASTLE)},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", false, "e1g1", move("e1g1", MOVE_CASTLE)},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", false, "e8c8", move("e8c8", MOVE_CASTLE)},
    {"rk2q3/pp3ppp/8/8/8/8/PP3PPP/3Q1KR1 w Ga -", true, "f1g1", move("f1g1", MOVE_CASTLE)},
    {"r1k5/ppp5/8/8/8/8/5PPP/6KR w Ha -", true, "g1h1", move("g1g1", MOVE_CASTLE)},
    {"r1k5/ppp5/8/8/8/8/5PPP/6KR b Ha -", true, "c8a8", move("c8c8", MOVE_CASTLE)},
    {"4k3/8/8/8/8/8/8/RK6 w A -", true, "b1a1", move("b1c1", MOVE_CASTLE)},
};

TEST_F(Chess960, CastlingTextBothWays) {
    for (const TextCase& c : text_cases) {
        SCOPED_TRACE(c.text);
        // Set before the FEN is read, since the reading and both text conversions below have to
        // use the same mode.
        chess960 = c.chess960;
        read(c.fen);
        // The text carries no castling mark, so its meaning depends on the position just read.
        EXPECT_EQ(move_from_text(c.text), c.move);
        char buffer[MOVE_TEXT_SIZE];
        EXPECT_STREQ(move_to_text(c.move, buffer), c.text);
    }
}

TEST_F(Chess960, TheKingsTwoFileStepIsNoCastlingText) {
    read("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    EXPECT_EQ(move_from_text("e1g1"), move("e1g1"));
    // A king cannot step two files, so the plain move finds no match among the generated ones and
    // gives 0.
    EXPECT_EQ(find_generated_move(move_from_text("e1g1")), 0);
    // A king beside its rook: the step and the castling are two moves.
    read("r1k5/ppp5/8/8/8/8/5PPP/5K1R w Ha -");
    // Both moves go from f1 to g1 and differ in their kind alone, so comparing just the squares
    // would confuse them.
    EXPECT_EQ(move_from_text("f1g1"), move("f1g1"));
    EXPECT_EQ(move_from_text("f1h1"), move("f1g1", MOVE_CASTLE));
}

// The nodes are the count expected from perft at the given depth.
struct PerftCase {
    const char* why;
    const char* fen;
    int depth;
    uint64_t nodes;
};

// Counts of a reference program with UCI_Chess960 on (depth 6 of each is in
// tests/perft/chess960.txt).
const PerftCase perft_cases[] = {
    {"a Chess960 game", "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", 4,
     326672},
    {"king and rook swap", "rk2q3/pp3ppp/8/8/8/8/PP3PPP/3Q1KR1 w Ga - 0 1", 4, 560627},
    {"the rook on the king's target", "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1", 4,
     366277},
    {"the long rook passes an attacked square", "4k3/8/8/8/8/n7/8/R2K4 w A - 0 1", 5, 149418},
    {"both sides, the long rook passes an attacked square", "r3k3/1p6/8/8/8/n7/P7/R2K3R w HA - 0 1",
     4, 100259},
    {"the rook shields a check along the back rank", "4k3/pp6/8/8/8/8/6PP/rR2K2R w HB - 0 1", 5,
     1353167},
    {"the shielding rook, king on its target", "4k3/pp6/8/8/8/8/6PP/rRK4R w HB - 0 1", 5, 1125523},
    {"the king already on its target", "r1k5/ppp5/8/8/8/8/5PPP/6KR w Ha - 0 1", 5, 109501},
    {"double Chess960", "nrbkqrnb/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQfb - 0 1", 4, 179679},
    {"an inner rook's right", "rkr5/pppp4/8/8/8/8/4PPPP/R2K2RR w GQa - 0 1", 4, 118122},
    {"standard corners read as Chess960", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 4, 314346},
    {"rooks beside both kings", "2r1kr2/8/8/8/8/8/8/1R2K1R1 w GBfc - 0 1", 4, 264663},
};

TEST_F(Chess960, PerftAgreesWithAReferenceProgram) {
    // These counts exercise generation, make and unmake together. A mismatch shows that one of
    // them is wrong but not which, and the smaller tests above help to narrow it down. EXPECT lets
    // the remaining positions run after a failure.
    for (const PerftCase& c : perft_cases) {
        read(c.fen);
        EXPECT_EQ(perft(c.depth), c.nodes) << c.why;
    }
}

} // namespace
