#include <gtest/gtest.h>

#include <string>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/keys.h"
#include "board/make.h"
#include "board/position.h"
#include "position_helpers.h"
#include "uci/fen.h"
#include "uci/setup_position.h"

using helpers::placement_text;
using helpers::set_fen;

namespace {

const std::string START_PLACEMENT = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

} // namespace

TEST(Fen, StartPositionFields) {
    EXPECT_EQ(set_fen(std::string(START_FEN)), "");
    EXPECT_EQ(placement_text(), START_PLACEMENT);
    EXPECT_TRUE(position().white_to_move);
    EXPECT_EQ(ply_index(), 0);
    EXPECT_EQ(current().castling, 15);
    EXPECT_EQ(current().ep_square, 0);
    EXPECT_EQ(current().reversible, 0);
    EXPECT_EQ(position().king_square[White], E1);
    EXPECT_EQ(position().king_square[Black], E8);
    EXPECT_EQ(current().material_index, 419903u * 256 + 32);
    EXPECT_TRUE(position_ready);
    EXPECT_TRUE(position_searchable);
}

TEST(Fen, BishopsTakeTheCodeOfTheirSquareColour) {
    set_fen(START_PLACEMENT + " w KQkq - 0 1");
    EXPECT_EQ(position().piece_on[C1], W_DARK_BISHOP);
    EXPECT_EQ(position().piece_on[F1], W_LIGHT_BISHOP);
    EXPECT_EQ(position().piece_on[C8], B_LIGHT_BISHOP);
    EXPECT_EQ(position().piece_on[F8], B_DARK_BISHOP);
}

TEST(Fen, PlacementSkipsStrangeCharactersAndSquaresOffTheBoard) {
    struct Case {
        const char* field;
        const char* board;
    };
    const Case cases[] = {
        // Unknown characters do not advance the file.
        {"4k3/8/8/8/8/8/8/x4K3", "4k3/8/8/8/8/8/8/4K3"},
        // A rank that runs past h drops the extra pieces.
        {"4k3/8/8/8/8/8/8/4K3NN", "4k3/8/8/8/8/8/8/4K3"},
        // Only 1 to 8 count squares.
        {"4k3/8/8/8/8/8/8/9K", "4k3/8/8/8/8/8/8/K7"},
        {"4k3/8/8/8/8/8/8/44K", "4k3/8/8/8/8/8/8/8"},
        // Ranks below the first are ignored.
        {"4k3/8/8/8/8/8/8/4K3/QQQQ", "4k3/8/8/8/8/8/8/4K3"},
        // Reading stops once rank 1 has passed h.
        {"4k3/8/8/8/8/8/8/7K/Q", "4k3/8/8/8/8/8/8/7K"},
        {"", "8/8/8/8/8/8/8/8"},
    };
    for (const Case& c : cases) {
        set_fen(std::string(c.field) + " w - - 0 1");
        EXPECT_EQ(placement_text(), c.board) << c.field;
    }
}

TEST(Fen, CastlingTextsAndLettersOneByOne) {
    struct Case {
        const char* field;
        int rights;
    };
    const Case cases[] = {
        {"KQkq", 15},
        {"Qkq", 14},
        {"Kkq", 13},
        {"kq", 12},
        {"KQq", 11},
        {"Qq", 10},
        {"Kq", 9},
        {"q", 8},
        {"KQk", 7},
        {"Qk", 6},
        {"Kk", 5},
        {"k", 4},
        {"KQ", 3},
        {"Q", 2},
        {"K", 1},
        {"-", 0},
        // Not one of the sixteen: each letter gives its right.
        {"kqKQ", 15},
        {"qK", 9},
        {"KxQ", 3},
        {"KK", 1},
        {"abc", 0},
        {"--", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_castling(c.field), c.rights) << c.field;
        // With every king and rook at home the rights stand as read.
        EXPECT_EQ(set_fen(std::string("r3k2r/8/8/8/8/8/8/R3K2R w ") + c.field + " - 0 1"), "");
        EXPECT_EQ(current().castling, c.rights) << c.field;
    }
}

TEST(Fen, SideToMoveFromTheFirstCharacter) {
    set_fen("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    EXPECT_FALSE(position().white_to_move);
    set_fen("4k3/8/8/8/8/8/8/4K3 white - - 0 1");
    EXPECT_TRUE(position().white_to_move);
    // Anything else keeps the side as it was.
    set_fen("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    set_fen("4k3/8/8/8/8/8/8/4K3 x - - 0 1");
    EXPECT_FALSE(position().white_to_move);
}

TEST(Fen, EnPassantSquareOnlyWhereAPawnCanTakeOnIt) {
    struct Case {
        const char* fen;
        int ep_square;
    };
    const Case cases[] = {
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", E3},
        {"4k3/8/8/8/4Pp2/8/8/4K3 b - e3 0 1", E3},
        {"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", 0}, // no Black pawn beside e4
        {"4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1", 0}, // wrong side to move
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", E6},
        {"4k3/8/8/4pP2/8/8/8/4K3 w - e6 0 1", E6},
        // Only neighbouring files count: no wrap from the a-file to the h-file.
        {"4k3/8/8/p6P/8/8/8/4K3 w - a6 0 1", 0},
        {"4k3/8/8/Pp6/8/8/8/4K3 w - b6 0 1", B6},
        {"4k3/8/8/6pP/8/8/8/4K3 w - g6 0 1", G6},
        {"4k3/8/8/P6p/8/8/8/4K3 w - h6 0 1", 0},
        // The rank plays no part, nor whether a double push can have left the
        // square: a pawn of the side to move diagonally behind it is enough.
        {"4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1", E6},
        {"4k3/8/8/8/3Pp3/8/8/4K3 w - e5 0 1", E5},
        {"4k3/8/8/8/8/8/3P4/4K3 w - e3 0 1", E3},
        {"4k3/8/8/8/8/8/8/4K3 w - e3 0 1", 0},
        // Nothing stands behind the side's own first rank.
        {"4k3/8/8/8/8/8/8/1K6 w - b1 0 1", 0},
        {"1k6/8/8/8/8/8/8/4K3 b - g8 0 1", 0},
        // Off the board or not a square at all.
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e9 0 1", 0},
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - i6 0 1", 0},
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e 0 1", 0},
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - a1 0 1", 0},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(current().ep_square, c.ep_square) << c.fen;
    }
}

TEST(Fen, HalfMoveClockSaturatesInItsByte) {
    struct Case {
        const char* clock;
        int reversible;
    };
    const Case cases[] = {
        {"0", 0},  {"37", 37}, {"255", 255}, {"256", 255}, {"99999999999999999999999", 255},
        {"-5", 0}, {"x", 0},   {"12x", 12}};
    for (const Case& c : cases) {
        set_fen(std::string("4k3/8/8/8/8/8/8/4K3 w - - ") + c.clock + " 1");
        EXPECT_EQ(current().reversible, c.reversible) << c.clock;
    }
}

TEST(Fen, ShortOrLooselyWrittenFens) {
    // Missing fields: no castling, no en passant square, clock 0.
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R b");
    EXPECT_EQ(placement_text(), "r3k2r/8/8/8/8/8/8/R3K2R");
    EXPECT_FALSE(position().white_to_move);
    EXPECT_EQ(current().castling, 0);
    EXPECT_EQ(current().reversible, 0);
    // Runs of blanks and tabs between the fields.
    set_fen("  r3k2r/8/8/8/8/8/8/R3K2R \t w   KQ  -  7   9  ");
    EXPECT_TRUE(position().white_to_move);
    EXPECT_EQ(current().castling, 3);
    EXPECT_EQ(current().reversible, 7);
}

TEST(Fen, ReturnsTheTextAfterTheSixthField) {
    EXPECT_EQ(parse_fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2"), "moves e1e2");
    // A short FEN ends where the move list starts.
    EXPECT_EQ(parse_fen("4k3/8/8/8/8/8/8/4K3 w moves e1e2"), "moves e1e2");
    EXPECT_EQ(parse_fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"), "");
}

TEST(Fen, OverlongFieldsAreCut) {
    std::string huge_placement = "4k3/8/8/8/8/8/8/4K3" + std::string(5000, '1');
    set_fen(huge_placement + " b " + std::string(3000, 'K') + " - " + std::string(2000, '9'));
    EXPECT_EQ(placement_text(), "4k3/8/8/8/8/8/8/4K3");
    EXPECT_FALSE(position().white_to_move);
    EXPECT_EQ(current().castling, 1); // read letter by letter, kept without the rook
    EXPECT_EQ(current().reversible, 255);
}

TEST(Fen, KeysAgreeWithMake) {
    struct Case {
        const char* before;
        Move move;
        const char* after;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", make_move_code(E2, E4),
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        // A double push beside an enemy pawn leaves an en passant square.
        {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", make_move_code(E2, E4),
         "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1", make_move_code(E1, G1, MOVE_CASTLE),
         "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 4 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 1", make_move_code(E8, C8, MOVE_CASTLE),
         "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 4 1"},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", make_move_code(B7, B8, MOVE_PROMO_BISHOP),
         "1B2k3/8/8/8/8/8/8/4K3 b - - 0 1"},
    };
    for (const Case& c : cases) {
        set_fen(c.before);
        play_move(c.move);
        PlyState made = current();
        set_fen(c.after);
        EXPECT_EQ(made.hash_key, current().hash_key) << c.after;
        EXPECT_EQ(made.pawn_key, current().pawn_key) << c.after;
        EXPECT_EQ(made.material_index, current().material_index) << c.after;
        EXPECT_EQ(made.pst_score, current().pst_score) << c.after;
    }
}

TEST(Fen, BoardSetsFollowThePlacement) {
    set_fen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    for (Square s = 0; s < 64; ++s) {
        PieceCode p = position().piece_on[s];
        for (int code = 1; code < 16; ++code) {
            if (code == BLACK_OCCUPANCY) continue;
            EXPECT_EQ((position().bitboards[code] >> s) & 1, p == code ? 1u : 0u) << s;
        }
        EXPECT_EQ((position().occupied >> s) & 1, p != EMPTY ? 1u : 0u);
        EXPECT_EQ((position().bitboards[WHITE_OCCUPANCY] >> s) & 1, is_white_piece(p) ? 1u : 0u);
        EXPECT_EQ((position().bitboards[BLACK_OCCUPANCY] >> s) & 1, is_black_piece(p) ? 1u : 0u);
    }
    if constexpr (is_32bit_build) {
        EXPECT_EQ(position().occupied_files, rotate_files(position().occupied));
        EXPECT_EQ(position().occupied_h1a8, rotate_h1a8(position().occupied));
        EXPECT_EQ(position().occupied_a1h8, rotate_a1h8(position().occupied));
    }
    // The attack sets come with the set-up.
    EXPECT_TRUE(current().attacks[White] & bit(F7));
    EXPECT_EQ(current().king_checkers[Black], 0u);
}

TEST(Fen, MirroredPositionHasTheNegatedPieceSquareSum) {
    // Colours swapped and the board turned upside down.
    const std::pair<const char*, const char*> pairs[] = {
        {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
         "rnbqk2r/pppp1ppp/5n2/2b1p3/4P3/2N2N2/PPPP1PPP/R1BQKB1R b KQkq - 4 4"},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "8/4p1p1/8/1r3P1K/kp5R/3P4/2P5/8 b - - 0 1"},
    };
    for (auto [fen, mirrored] : pairs) {
        set_fen(fen);
        PackedScore pst = current().pst_score;
        set_fen(mirrored);
        EXPECT_EQ(current().pst_score, -pst) << fen;
        EXPECT_NE(current().pst_score, 0) << fen;
    }
}
