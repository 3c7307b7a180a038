// Slider attacks over the current occupancy: multiplication-indexed tables
// in the 64-bit build, rotated occupancy sets in the 32-bit build.
#pragma once

#include "board/position.h"
#include "board/types.h"

struct MagicEntry {
    Bitboard mask;
    uint64_t magic;
    const Bitboard* attacks;
    int32_t shift;
};

extern MagicEntry bishop_magics[64];
extern MagicEntry rook_magics[64];

inline Bitboard magic_lookup(const MagicEntry& e, Bitboard occupancy) {
    return e.attacks[((occupancy & e.mask) * e.magic) >> e.shift];
}
inline Bitboard magic_bishop_attacks(Square s, Bitboard occupancy) {
    return magic_lookup(bishop_magics[s], occupancy);
}
inline Bitboard magic_rook_attacks(Square s, Bitboard occupancy) {
    return magic_lookup(rook_magics[s], occupancy);
}

// Rotated sets: for each line kind, the bit of every square in its rotated
// occupancy, the shift that brings the square's line to the low bits, and the
// attack table [square][6-bit inner occupancy].
extern uint8_t rotated_files_bit[64];
extern uint8_t rotated_h1a8_bit[64];
extern uint8_t rotated_a1h8_bit[64];
extern uint8_t rank_shift[64];
extern uint8_t file_shift[64];
extern uint8_t h1a8_shift[64];
extern uint8_t a1h8_shift[64];
extern Bitboard rank_attack_table[64][64];
extern Bitboard file_attack_table[64][64];
extern Bitboard h1a8_attack_table[64][64];
extern Bitboard a1h8_attack_table[64][64];

// Rotated occupancies for a plain occupancy (set-up and tests).
Bitboard rotate_files(Bitboard occupancy);
Bitboard rotate_h1a8(Bitboard occupancy);
Bitboard rotate_a1h8(Bitboard occupancy);

inline Bitboard rotated_index_lookup(const Bitboard (&table)[64][64], const uint8_t (&shift)[64],
                                     Square s, Bitboard rotated) {
    // A shift of 64 stands for the one-square diagonals: index 0.
    unsigned sh = shift[s];
    return table[s][sh >= 64 ? 0 : (rotated >> sh) & 63];
}
inline Bitboard rotated_rook_attacks(Square s, Bitboard occ, Bitboard files) {
    return rotated_index_lookup(rank_attack_table, rank_shift, s, occ) |
           rotated_index_lookup(file_attack_table, file_shift, s, files);
}
inline Bitboard rotated_bishop_attacks(Square s, Bitboard h1a8, Bitboard a1h8) {
    return rotated_index_lookup(h1a8_attack_table, h1a8_shift, s, h1a8) |
           rotated_index_lookup(a1h8_attack_table, a1h8_shift, s, a1h8);
}

// Attacks of a slider on s over the position's current occupancy.
inline Bitboard bishop_attacks(Square s) {
    if constexpr (is_32bit_build)
        return rotated_bishop_attacks(s, position().occupied_h1a8, position().occupied_a1h8);
    else
        return magic_bishop_attacks(s, position().occupied);
}
inline Bitboard rook_attacks(Square s) {
    if constexpr (is_32bit_build)
        return rotated_rook_attacks(s, position().occupied, position().occupied_files);
    else
        return magic_rook_attacks(s, position().occupied);
}
inline Bitboard queen_attacks(Square s) { return bishop_attacks(s) | rook_attacks(s); }

// Adds or removes a square in the occupancy and, in the 32-bit build, its rotated copies.
inline void toggle_occupied(Square s) {
    position().occupied ^= Bitboard(1) << s;
    if constexpr (is_32bit_build) {
        position().occupied_files ^= Bitboard(1) << rotated_files_bit[s];
        position().occupied_h1a8 ^= Bitboard(1) << rotated_h1a8_bit[s];
        position().occupied_a1h8 ^= Bitboard(1) << rotated_a1h8_bit[s];
    }
}
// Rebuilds the rotated copies from `occupied` (position set-up).
void rebuild_rotated_occupancy();

// Builds the magic tables (64-bit build) and the rotated lookup tables.
void init_magic_tables();
void init_rotated_tables();
