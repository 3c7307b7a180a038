// The mirror rule: everything that changes between a White routine and its
// Black twin. Twins are written once as templates on the side to move.
#pragma once

#include "board/geometry.h"
#include "board/position.h"

enum Colour { White, Black };

inline constexpr Colour opposite(Colour c) { return c == White ? Black : White; }

template <Colour Us>
struct Side;

// Square steps on the board: a rank up, and a rank up and a file to either side.
inline constexpr int STEP_UP = 8, STEP_UP_LEFT = 7, STEP_UP_RIGHT = 9;
// Mirrors a square between the two sides' views (rank r becomes 7 - r).
inline constexpr Square FLIP_RANKS = 56;

template <>
struct Side<White> {
    static constexpr Colour them = Black;
    static constexpr int forward = STEP_UP;             // pawn push
    static constexpr int capture_left = STEP_UP_LEFT;   // towards the a-file
    static constexpr int capture_right = STEP_UP_RIGHT; // towards the h-file
    static constexpr PieceCode colour_bit = 0;
    static constexpr PieceCode pawn = W_PAWN, knight = W_KNIGHT, king = W_KING,
                               light_bishop = W_LIGHT_BISHOP, dark_bishop = W_DARK_BISHOP,
                               rook = W_ROOK, queen = W_QUEEN;
    static constexpr int own_occupancy = WHITE_OCCUPANCY;
    static constexpr int their_occupancy = BLACK_OCCUPANCY;
    static constexpr uint8_t short_castle = CASTLE_WHITE_SHORT, long_castle = CASTLE_WHITE_LONG;
    static constexpr uint8_t null_move_flag = MAT_WHITE_HAS_PIECES;
    static constexpr Square relative(Square s) { return s; }
    static constexpr int relative_rank(Square s) { return s >> 3; }
    static constexpr Bitboard rank(int r) { return Bitboard(0xff) << (8 * r); }
    static constexpr Bitboard push(Bitboard b) { return b << 8; }
    static Bitboard& attacks(PlyState& s) { return s.white_attacks; }
    static Bitboard& their_attacks(PlyState& s) { return s.black_attacks; }
    // Enemy pieces giving check to our king.
    static Bitboard& king_checkers(PlyState& s) { return s.white_king_checkers; }
    // Our pieces giving check to their king.
    static Bitboard& their_king_checkers(PlyState& s) { return s.black_king_checkers; }
    // Single blockers between our sliders and their king.
    static Bitboard& discoverers(PlyState& s) { return s.white_discoverers; }
    static Bitboard& their_discoverers(PlyState& s) { return s.black_discoverers; }
    static const Bitboard* pawn_attacks() { return white_pawn_attacks; }
    static const Bitboard* their_pawn_attacks() { return black_pawn_attacks; }
    static uint8_t& king_square() { return position.white_king_square; }
    static uint8_t& their_king_square() { return position.black_king_square; }
    static uint64_t& nodes() { return white_nodes; }
};

template <>
struct Side<Black> {
    static constexpr Colour them = White;
    static constexpr int forward = -STEP_UP;
    static constexpr int capture_left = -STEP_UP_RIGHT;
    static constexpr int capture_right = -STEP_UP_LEFT;
    static constexpr PieceCode colour_bit = BLACK_BIT;
    static constexpr PieceCode pawn = B_PAWN, knight = B_KNIGHT, king = B_KING,
                               light_bishop = B_LIGHT_BISHOP, dark_bishop = B_DARK_BISHOP,
                               rook = B_ROOK, queen = B_QUEEN;
    static constexpr int own_occupancy = BLACK_OCCUPANCY;
    static constexpr int their_occupancy = WHITE_OCCUPANCY;
    static constexpr uint8_t short_castle = CASTLE_BLACK_SHORT, long_castle = CASTLE_BLACK_LONG;
    static constexpr uint8_t null_move_flag = MAT_BLACK_HAS_PIECES;
    static constexpr Square relative(Square s) { return s ^ FLIP_RANKS; }
    static constexpr int relative_rank(Square s) { return 7 - (s >> 3); }
    static constexpr Bitboard rank(int r) { return Bitboard(0xff) << (8 * (7 - r)); }
    static constexpr Bitboard push(Bitboard b) { return b >> 8; }
    static Bitboard& attacks(PlyState& s) { return s.black_attacks; }
    static Bitboard& their_attacks(PlyState& s) { return s.white_attacks; }
    static Bitboard& king_checkers(PlyState& s) { return s.black_king_checkers; }
    static Bitboard& their_king_checkers(PlyState& s) { return s.white_king_checkers; }
    static Bitboard& discoverers(PlyState& s) { return s.black_discoverers; }
    static Bitboard& their_discoverers(PlyState& s) { return s.white_discoverers; }
    static const Bitboard* pawn_attacks() { return black_pawn_attacks; }
    static const Bitboard* their_pawn_attacks() { return white_pawn_attacks; }
    static uint8_t& king_square() { return position.black_king_square; }
    static uint8_t& their_king_square() { return position.white_king_square; }
    static uint64_t& nodes() { return black_nodes; }
};
