#include <gtest/gtest.h>

#include <string>

#include "board/position.h"
#include "position_helpers.h"
#include "uci/move_text.h"

using helpers::set_fen;

namespace {

std::string text_of(Move move) {
    char buffer[MOVE_TEXT_SIZE];
    return move_to_text(move, buffer);
}

} // namespace

TEST(MoveText, WritesCoordinates) {
    struct Case {
        Move move;
        const char* text;
    };
    const Case cases[] = {
        {0, "NULL"},
        {make_move_code(E2, E4), "e2e4"},
        {make_move_code(A1, H8), "a1h8"},
        {make_move_code(H8, A1), "h8a1"},
        {make_move_code(E1, G1, MOVE_CASTLE), "e1g1"},
        {make_move_code(E8, C8, MOVE_CASTLE), "e8c8"},
        {make_move_code(D5, E6, MOVE_EN_PASSANT), "d5e6"},
        {make_move_code(B7, B8, MOVE_PROMO_KNIGHT), "b7b8n"},
        {make_move_code(B7, A8, MOVE_PROMO_BISHOP), "b7a8b"},
        {make_move_code(G2, G1, MOVE_PROMO_ROOK), "g2g1r"},
        {make_move_code(H2, H1, MOVE_PROMO_QUEEN), "h2h1q"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_of(c.move), c.text);
}

TEST(MoveText, ReadsWordsWithTheirKind) {
    struct Case {
        const char* fen;
        const char* word;
        Move move;
    };
    const char* castling = "r3k2r/1P6/8/3pP3/8/8/6p1/R3K2R w KQkq d6 0 1";
    const Case cases[] = {
        {START_FEN.data(), "e2e4", make_move_code(E2, E4)},
        {START_FEN.data(), "g1f3", make_move_code(G1, F3)},
        {castling, "e1g1", 0x1106},
        {castling, "e1c1", make_move_code(E1, C1, MOVE_CASTLE)},
        {castling, "e8g8", make_move_code(E8, G8, MOVE_CASTLE)},
        // A king step of one file is an ordinary move.
        {castling, "e1f1", make_move_code(E1, F1)},
        // Two files with another piece is no castling.
        {castling, "a1c1", make_move_code(A1, C1)},
        {castling, "e5d6", make_move_code(E5, D6, MOVE_EN_PASSANT)},
        // Only a pawn captures en passant.
        {"4k3/8/3N4/3pP3/8/8/8/4K3 w - - 0 1", "e5d6", make_move_code(E5, D6)},
        // Nor a pawn going straight, onto an en passant square no double push left.
        {"4k3/8/8/8/8/8/3PP3/4K3 w - e3 0 1", "e2e3", make_move_code(E2, E3)},
        {"4k3/8/8/8/8/8/3PP3/4K3 w - e3 0 1", "d2e3", make_move_code(D2, E3, MOVE_EN_PASSANT)},
        // A pawn taking a piece that stands on the en passant square captures it.
        {"4k3/8/4n3/3P4/8/8/8/4K3 w - e6 0 1", "d5e6", make_move_code(D5, E6)},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - a8 0 1", "b7a8q", make_move_code(B7, A8, MOVE_PROMO_QUEEN)},
        {castling, "b7b8q", make_move_code(B7, B8, MOVE_PROMO_QUEEN)},
        {castling, "b7b8r", make_move_code(B7, B8, MOVE_PROMO_ROOK)},
        {castling, "b7b8b", make_move_code(B7, B8, MOVE_PROMO_BISHOP)},
        {castling, "b7b8n", make_move_code(B7, B8, MOVE_PROMO_KNIGHT)},
        {castling, "g2g1q", make_move_code(G2, G1, MOVE_PROMO_QUEEN)},
        // Four letters carry no promotion; an unknown fifth letter adds nothing,
        // and a sixth makes the word no promotion at all.
        {castling, "b7b8", make_move_code(B7, B8)},
        {castling, "b7b8k", make_move_code(B7, B8)},
        {castling, "b7b8qq", make_move_code(B7, B8)},
        // Words that do not name two squares.
        {castling, "", 0},
        {castling, "e2", 0},
        {castling, "e2e", 0},
        {castling, "i2e4", 0},
        {castling, "e0e4", 0},
        {castling, "e2e9", 0},
        {castling, "E2E4", 0},
        {castling, "a1a1", 0},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(move_from_text(c.word), c.move) << c.fen << " " << c.word;
    }
}

TEST(MoveText, TextOfAMoveReadsBackAsTheSameMove) {
    set_fen("r3k2r/1P6/8/3pP3/8/8/6p1/R3K2R w KQkq d6 0 1");
    for (Move m : {make_move_code(E1, G1, MOVE_CASTLE), make_move_code(E5, D6, MOVE_EN_PASSANT),
                   make_move_code(B7, B8, MOVE_PROMO_ROOK), make_move_code(A1, A7)})
        EXPECT_EQ(move_from_text(text_of(m)), m);
}
