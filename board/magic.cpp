/*
 * Fills the entries and attack arrays that magic_lookup reads, walking the rays from each square
 * once for every subset of its relevant mask. The masks are cut from bishop_lines and rook_lines,
 * so init_geometry must run before init_magic_tables: with those lines still zero, each shift
 * would be 64, which is undefined.
 */
#include "board/magic.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/geometry.h"
#include "board/rays.h"

MagicEntry bishop_magics[64];
MagicEntry rook_magics[64];

namespace {

Bitboard bishop_attack_table[BISHOP_ATTACK_ENTRIES];
Bitboard rook_attack_table[ROOK_ATTACK_ENTRIES];

constexpr Bitboard RANK_1 = 0xffULL, RANK_8 = 0xffULL << 56;

// Fills one kind's entries and its shared attack array, squares in order, each
// owning 2^bits consecutive entries.
template <typename Walk>
void init_kind(MagicEntry (&entries)[64], Bitboard* table, const uint64_t (&multipliers)[64],
               Bitboard (*mask_of)(Square), Walk walk) {
    Bitboard* block = table;
    for (Square s = 0; s < 64; ++s) {
        MagicEntry& e = entries[s];
        e.mask = mask_of(s);
        e.magic = multipliers[s];
        // Keeps just the top bits of the product as the index: a rook on a1 has 12 mask bits, so
        // the shift is 52 and its block holds 4096 entries.
        e.shift = 64 - popcount(e.mask);
        e.attacks = block;
        // Every subset of the mask, by the carry-rippler trick.
        Bitboard subset = 0;
        do {
            block[(subset * e.magic) >> e.shift] = walk(s, subset);
            // Steps to the next larger subset: a mask of binary 101 gives 0, 1, 4, 5, then 0
            // again, which ends the loop.
            subset = (subset - e.mask) & e.mask;
        } while (subset != 0);
        block += Bitboard(1) << popcount(e.mask);
    }
}

} // namespace

Bitboard bishop_relevant_mask(Square s) { return bishop_lines[s] & 0x007e7e7e7e7e7e00ULL; }

Bitboard rook_relevant_mask(Square s) {
    Bitboard mask = rook_lines[s];
    if (rank_of(s) != 0) mask &= ~RANK_1;
    if (rank_of(s) != 7) mask &= ~RANK_8;
    if (file_of(s) != 0) mask &= ~FILE_A;
    if (file_of(s) != 7) mask &= ~FILE_H;
    return mask;
}

void init_magic_tables() {
    init_kind(bishop_magics, bishop_attack_table, bishop_multipliers, bishop_relevant_mask,
              walk_bishop_attacks);
    init_kind(rook_magics, rook_attack_table, rook_multipliers, rook_relevant_mask,
              walk_rook_attacks);
}
