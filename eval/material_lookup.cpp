// The material of the current position: one load from the table, or a plain
// piece count when promotions have taken it beyond the table's range.
#include <algorithm>

#include "board/bitops.h"
#include "board/position.h"
#include "board/side.h"
#include "eval/material.h"

namespace {

// Values of the plain count used beyond the table.
constexpr int FALLBACK_PAWN = 100;
constexpr int FALLBACK_KNIGHT = is_32bit_build ? 325 : 300;
constexpr int FALLBACK_BISHOP = 325;
constexpr int FALLBACK_ROOK = 500;
constexpr int FALLBACK_QUEEN = is_32bit_build ? 975 : 950;
constexpr int FALLBACK_BISHOP_PAIR = is_32bit_build ? 50 : 45;

int count(PieceCode p) { return popcount(pieces(p)); }

// Per side at most one queen and one bishop of each colour, at most two
// rooks and two knights: the incremental signature is an exact index again.
bool counts_fit_table() {
    for (PieceCode colour : {PieceCode(0), BLACK_BIT}) {
        for (PieceCode p : {W_QUEEN, W_LIGHT_BISHOP, W_DARK_BISHOP})
            if (count(p | colour) > 1) return false;
        for (PieceCode p : {W_ROOK, W_KNIGHT})
            if (count(p | colour) > 2) return false;
    }
    return true;
}

template <Colour Us>
int side_value() {
    using S = Side<Us>;
    const int light = count(S::light_bishop), dark = count(S::dark_bishop);
    int v = FALLBACK_BISHOP * (light + dark) + FALLBACK_PAWN * count(S::pawn) +
            FALLBACK_KNIGHT * count(S::knight) + FALLBACK_ROOK * count(S::rook) +
            FALLBACK_QUEEN * count(S::queen);
    if (light > 0 && dark > 0) v += FALLBACK_BISHOP_PAIR;
    return v;
}

// Side Us has a piece other than king and pawns: the flag that allows its null move.
template <Colour Us>
uint8_t pieces_flag() {
    using S = Side<Us>;
    return (pieces(S::own_occupancy) & ~pieces(S::pawn) & ~pieces(S::king)) ? S::null_move_flag : 0;
}

MaterialEntry fallback_entry() {
    const int v = std::clamp(side_value<White>() - side_value<Black>(), -32767, 32767);
    return {int16_t(v), 128, uint8_t(pieces_flag<White>() | pieces_flag<Black>())};
}

} // namespace

MaterialEntry material_lookup() {
    PlyState& state = current();
    if ((state.material_index & MATERIAL_OUTSIDE_TABLE) && counts_fit_table())
        state.material_index &= ~MATERIAL_OUTSIDE_TABLE;
    const uint32_t index = (state.material_index >> 8) & MATERIAL_INDEX_MASK;
    // The signature can only leave the table through bit 31; the bound check
    // keeps an inconsistent signature from reading past the end.
    const bool in_table =
        !(state.material_index & MATERIAL_OUTSIDE_TABLE) && index < uint32_t(MATERIAL_TABLE_SIZE);
    const MaterialEntry m = in_table ? material_table[index] : fallback_entry();
    state.material_flags = m.flags;
    return m;
}
