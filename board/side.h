// The mirror rule: the geometry that changes between a White routine and its
// Black twin (directions, ranks, piece codes, occupancy indices, castling
// rights). Twins are written once as templates on the side to move; what a
// side owns (attack sets, king square, pawn-hash fields, node count) sits in
// arrays indexed by Colour, the other side being ~Us.
#pragma once

#include "board/geometry.h"
#include "board/position.h"

template <Colour Us>
struct Side;

// Square steps on the board: a rank up, and a rank up and a file to either side.
inline constexpr int STEP_UP = 8, STEP_UP_LEFT = 7, STEP_UP_RIGHT = 9;
// Mirrors a square between the two sides' views (rank r becomes 7 - r).
inline constexpr Square FLIP_RANKS = 56;

template <>
struct Side<White> {
    static constexpr int forward = STEP_UP;             // pawn push
    static constexpr int capture_left = STEP_UP_LEFT;   // towards the a-file
    static constexpr int capture_right = STEP_UP_RIGHT; // towards the h-file
    static constexpr PieceCode colour_bit = 0;
    static constexpr PieceCode pawn = W_PAWN, knight = W_KNIGHT, king = W_KING,
                               light_bishop = W_LIGHT_BISHOP, dark_bishop = W_DARK_BISHOP,
                               rook = W_ROOK, queen = W_QUEEN;
    static constexpr PieceCode own_occupancy = WHITE_OCCUPANCY;
    static constexpr PieceCode their_occupancy = BLACK_OCCUPANCY;
    static constexpr uint8_t short_castle = CASTLE_WHITE_SHORT, long_castle = CASTLE_WHITE_LONG;
    static constexpr uint8_t null_move_flag = MAT_WHITE_HAS_PIECES;
    static constexpr Square relative(Square s) { return s; }
    static constexpr int relative_rank(Square s) { return s >> 3; }
    static constexpr Bitboard rank(int r) { return Bitboard(0xff) << (8 * r); }
    static constexpr Bitboard push(Bitboard b) { return b << 8; }
};

template <>
struct Side<Black> {
    static constexpr int forward = -STEP_UP;
    static constexpr int capture_left = -STEP_UP_RIGHT;
    static constexpr int capture_right = -STEP_UP_LEFT;
    static constexpr PieceCode colour_bit = BLACK_BIT;
    static constexpr PieceCode pawn = B_PAWN, knight = B_KNIGHT, king = B_KING,
                               light_bishop = B_LIGHT_BISHOP, dark_bishop = B_DARK_BISHOP,
                               rook = B_ROOK, queen = B_QUEEN;
    static constexpr PieceCode own_occupancy = BLACK_OCCUPANCY;
    static constexpr PieceCode their_occupancy = WHITE_OCCUPANCY;
    static constexpr uint8_t short_castle = CASTLE_BLACK_SHORT, long_castle = CASTLE_BLACK_LONG;
    static constexpr uint8_t null_move_flag = MAT_BLACK_HAS_PIECES;
    static constexpr Square relative(Square s) { return s ^ FLIP_RANKS; }
    static constexpr int relative_rank(Square s) { return 7 - (s >> 3); }
    static constexpr Bitboard rank(int r) { return Bitboard(0xff) << (8 * (7 - r)); }
    static constexpr Bitboard push(Bitboard b) { return b >> 8; }
};

// The bishops of side Us, on both square colours.
template <Colour Us>
inline Bitboard bishops() {
    return pieces(Side<Us>::light_bishop) | pieces(Side<Us>::dark_bishop);
}
