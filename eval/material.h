// The material table: one precomputed entry for every combination of piece
// counts the engine represents exactly (per side at most one queen, two rooks,
// one bishop of each square colour, two knights and eight pawns). The index is
// the signature in bits 8..26 of material_index that make keeps up to date.
#pragma once

#include <cstdint>

#include "board/types.h" // MAT_BLACK_HAS_PIECES, MAT_WHITE_HAS_PIECES

struct MaterialEntry {
    int16_t value; // centipawns, White's view, blended by phase and damped by the endgame factor
    uint8_t scale; // the final score is multiplied by scale / 128
    uint8_t flags; // MAT_* bits below, copied into material_flags by every evaluation
};

inline constexpr int MATERIAL_TABLE_SIZE = 648 * 648; // 419904
inline constexpr uint32_t MATERIAL_INDEX_MASK = 0x7ffff;
inline constexpr uint32_t MATERIAL_PHASE_MASK = 0xff;

// Flag bits besides MAT_BLACK_HAS_PIECES and MAT_WHITE_HAS_PIECES (0x01, 0x02).
inline constexpr uint8_t MAT_ENDING_MASK = 0x1c; // one of the ending kinds below, else 0
inline constexpr uint8_t ENDING_QUEENS = 0x04;
inline constexpr uint8_t ENDING_ROOKS = 0x08;
inline constexpr uint8_t ENDING_SAME_BISHOPS = 0x0c;
inline constexpr uint8_t ENDING_OPPOSITE_BISHOPS = 0x10;
inline constexpr uint8_t ENDING_KNIGHTS = 0x14;
inline constexpr uint8_t ENDING_BISHOP_KNIGHT = 0x18;
inline constexpr uint8_t ENDING_ONE_PAWN = 0x1c;
inline constexpr uint8_t MAT_WHITE_LONE_MINOR = 0x20;
inline constexpr uint8_t MAT_BLACK_LONE_MINOR = 0x40;
inline constexpr uint8_t MAT_KBNK = 0x80;

extern MaterialEntry material_table[MATERIAL_TABLE_SIZE];

// The entry of one table index, from the constants alone.
MaterialEntry compute_material_entry(uint32_t index);

// Fills the whole table, index 0 to 419903 in order. Called once at start-up.
void init_material_table();

// The material (value, scale, flags) of the current position, for the
// evaluation's first step:
//     const MaterialEntry m = material_lookup();
// It reads current().material_index and, when bit 31 marks material beyond the
// table, the piece bitboards. It always writes m.flags into
// current().material_flags, and clears bit 31 of the current record once the
// counts fit the table again. Out-of-table material gets a plain piece count
// with scale 128 and only the has-pieces flags.
MaterialEntry material_lookup();
