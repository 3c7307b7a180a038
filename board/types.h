// Shared vocabulary of the engine: squares, bitboards, piece codes, moves and scores.
#pragma once

#include <cstdint>

#ifndef QUENDREL_32
#define QUENDREL_32 0
#endif

// One switch selects every difference of the 32-bit build.
inline constexpr bool is_32bit_build = QUENDREL_32 != 0;

using Bitboard = uint64_t;
using Square = int;          // a1 = 0 ... h8 = 63
using PieceCode = uint8_t;   // bit 3 is the colour
using Move = uint16_t;       // to | from << 6 | kind << 12
using ScoredMove = uint32_t; // move in bits 0..14, CHECK_FLAG, ordering score in 16..31
using Score = int32_t;
using PackedScore = int32_t; // opening * 65536 + ending

// The two sides; per-colour data is kept in arrays indexed by Colour.
enum Colour { White, Black };
inline constexpr Colour operator~(Colour c) { return Colour(c ^ 1); }

enum : PieceCode {
    EMPTY = 0,
    W_PAWN = 1,
    W_KNIGHT = 2,
    W_KING = 3,
    W_LIGHT_BISHOP = 4,
    W_DARK_BISHOP = 5,
    W_ROOK = 6,
    W_QUEEN = 7,
    B_PAWN = 9,
    B_KNIGHT = 10,
    B_KING = 11,
    B_LIGHT_BISHOP = 12,
    B_DARK_BISHOP = 13,
    B_ROOK = 14,
    B_QUEEN = 15,
};

// Indices of the two colour occupancies inside Position::bitboards.
inline constexpr int WHITE_OCCUPANCY = 0;
inline constexpr int BLACK_OCCUPANCY = 8;
inline constexpr PieceCode BLACK_BIT = 8;

// Castling rights, the bits of PlyState::castling.
inline constexpr uint8_t CASTLE_WHITE_SHORT = 1, CASTLE_WHITE_LONG = 2;
inline constexpr uint8_t CASTLE_BLACK_SHORT = 4, CASTLE_BLACK_LONG = 8;

// The bits of PlyState::material_flags that allow a side its null move (it
// has a piece besides king and pawns); the material table sets them.
inline constexpr uint8_t MAT_BLACK_HAS_PIECES = 0x01;
inline constexpr uint8_t MAT_WHITE_HAS_PIECES = 0x02;

inline constexpr bool is_white_piece(PieceCode p) { return p != EMPTY && p < 8; }
inline constexpr bool is_black_piece(PieceCode p) { return p > 8; }
inline constexpr bool is_bishop(PieceCode p) { return (p & 7) == 4 || (p & 7) == 5; }

inline constexpr Bitboard DARK_SQUARES = 0xaa55aa55aa55aa55ULL;
inline constexpr Bitboard LIGHT_SQUARES = ~DARK_SQUARES;

// Moves.
inline constexpr ScoredMove MOVE_MASK = 0x7fff;
inline constexpr ScoredMove CHECK_FLAG = 0x8000;
inline constexpr Move MOVE_KIND_MASK = 0x7000;
inline constexpr Move MOVE_CASTLE = 0x1000;
inline constexpr Move MOVE_EN_PASSANT = 0x3000;
inline constexpr Move MOVE_PROMO_KNIGHT = 0x4000;
inline constexpr Move MOVE_PROMO_BISHOP = 0x5000;
inline constexpr Move MOVE_PROMO_ROOK = 0x6000;
inline constexpr Move MOVE_PROMO_QUEEN = 0x7000;
inline constexpr Move MOVE_PROMOTION_BIT = 0x4000;

inline constexpr Square move_to(uint32_t m) { return int(m & 63); }
inline constexpr Square move_from(uint32_t m) { return int((m >> 6) & 63); }
inline constexpr uint32_t move_kind(uint32_t m) { return m & MOVE_KIND_MASK; }
inline constexpr bool is_promotion(uint32_t m) { return (m & MOVE_PROMOTION_BIT) != 0; }
// The origin and destination as one index 0..4095 (the gain table's).
inline constexpr int move_squares(uint32_t m) { return int(m & 0xfff); }
// Neither en passant nor a promotion: a plain move or castling.
inline constexpr bool is_plain_kind(uint32_t m) { return (m & 0x6000) == 0; }
inline constexpr Move make_move_code(Square from, Square to, Move kind = 0) {
    return Move(to | (from << 6) | kind);
}

// Squares.
inline constexpr int file_of(Square s) { return s & 7; }
inline constexpr int rank_of(Square s) { return s >> 3; }
inline constexpr Square square_at(int file, int rank) { return rank * 8 + file; }

enum : Square {
    A1 = 0,
    B1,
    C1,
    D1,
    E1,
    F1,
    G1,
    H1,
    A2,
    B2,
    C2,
    D2,
    E2,
    F2,
    G2,
    H2,
    A3,
    B3,
    C3,
    D3,
    E3,
    F3,
    G3,
    H3,
    A4,
    B4,
    C4,
    D4,
    E4,
    F4,
    G4,
    H4,
    A5,
    B5,
    C5,
    D5,
    E5,
    F5,
    G5,
    H5,
    A6,
    B6,
    C6,
    D6,
    E6,
    F6,
    G6,
    H6,
    A7,
    B7,
    C7,
    D7,
    E7,
    F7,
    G7,
    H7,
    A8,
    B8,
    C8,
    D8,
    E8,
    F8,
    G8,
    H8,
};

// Scores and depths.
inline constexpr Score MATE = 30000;
inline constexpr Score NO_SCORE = -32750;
inline constexpr int ONE_PLY = 2;

// Packed opening/ending pairs are added as plain integers; the ending half is
// the low 16 bits read as signed, the opening half the high half plus the
// borrow a negative ending took from it (bit 15). Shifts, not a subtraction,
// so that no packed value overflows on the way back.
inline constexpr PackedScore pack(int opening, int ending) {
    return PackedScore(uint32_t(opening) * 65536u + uint32_t(ending));
}
inline constexpr int ending_of(PackedScore s) { return int16_t(uint16_t(uint32_t(s))); }
inline constexpr int opening_of(PackedScore s) { return (s >> 16) + ((s >> 15) & 1); }
