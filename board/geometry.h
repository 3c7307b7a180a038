// Precomputed geometry: step attacks, empty-board lines, masks and the
// check-evasion helper tables.
#pragma once

#include "board/types.h"

extern Bitboard square_bit[64];
extern Bitboard square_clear[64];
extern Bitboard knight_attacks[64];
extern Bitboard king_attacks[64];
// By colour: the squares a pawn of that colour on the index square attacks.
extern Bitboard pawn_attacks[2][64];
extern Bitboard bishop_lines[64];
extern Bitboard rook_lines[64];
extern Bitboard queen_lines[64];
extern Bitboard not_bishop_lines[64];
extern Bitboard not_rook_lines[64];
extern Bitboard file_mask[8];
// The edge files as constants, for the shifts of pawn and step attacks.
inline constexpr Bitboard FILE_A = 0x0101010101010101ULL, FILE_H = FILE_A << 7;
extern Bitboard rank_mask[8];
extern Bitboard step_up_left[64];    // +7
extern Bitboard step_up_right[64];   // +9
extern Bitboard step_down_left[64];  // -9
extern Bitboard step_down_right[64]; // -7
extern Bitboard interpose[64][64];   // [king][checker]
extern Bitboard evade[64][64];       // [king][checker]

// Which line two squares share.
enum : uint8_t {
    LINE_H1A8_DIAGONAL = 0,
    LINE_A1H8_DIAGONAL = 1,
    LINE_RANK = 2,
    LINE_FILE = 3,
    LINE_NONE = 37,
};
extern uint8_t line_type[64][64];

// Builds every table above, draws the hash keys and builds the slider tables.
void init_geometry();
