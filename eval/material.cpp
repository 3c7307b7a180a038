// Building the material table, and looking up the current position in it.
#include "eval/material.h"

#include <algorithm>

#include "board/bitops.h"
#include "board/hooks.h"
#include "board/position.h"
#include "eval/material_counts.h"
#include "eval/phase_vector.h"

// Static storage keeps every entry at zero, scale included, until init_material_table has run, so
// a lookup before that would read value 0 and no flags.
MaterialEntry material_table[MATERIAL_TABLE_SIZE];

namespace {

// Piece values, fitted for the 64-bit build; the 32-bit build keeps the bases.
constexpr PhaseVector piece_value(PhaseVector base, int numerator, int denominator) {
    if constexpr (is_32bit_build) return base;
    return scaled(base, numerator, denominator);
}

constexpr PhaseVector PAWN_VALUE = piece_value({{80, 90, 110, 125}}, 93, 100);
constexpr PhaseVector KNIGHT_VALUE = piece_value({{265, 280, 320, 355}}, 313, 325);
constexpr PhaseVector BISHOP_VALUE = piece_value({{280, 295, 325, 360}}, 321, 325);
constexpr PhaseVector BISHOP_PAIR = piece_value({{35, 40, 50, 55}}, 42, 50);
constexpr PhaseVector ROOK_VALUE = piece_value({{405, 450, 550, 610}}, 491, 500);
constexpr PhaseVector QUEEN_VALUE = piece_value({{800, 875, 1025, 1150}}, 995, 975);
// A rook likes open files: it gains for each own pawn fewer than five.
constexpr PhaseVector ROOK_PER_PAWN = {{5, 4, 2, 0}};
// Subtracted in material_vector, despite the name: the second rook adds this much less than the
// first.
constexpr PhaseVector ROOK_PAIR = {{16, 20, 28, 32}};
// A second major piece (rook or queen) adds less than its own value.
constexpr PhaseVector MAJOR_REDUNDANCY = {{8, 10, 14, 16}};
// Given once to the side with more minors, however large its lead.
constexpr PhaseVector MINOR_MAJORITY = {{20, 15, 10, 5}};
// A knight likes closed positions: it gains for each own pawn beyond five.
constexpr PhaseVector KNIGHT_PER_PAWN = {{0, 2, 4, 5}};

// These pin the truncation of the fit: 90 * 93 / 100 is 83.7 and must become 83. The 32-bit build
// keeps the bases, so its checks pass without the comparison.
static_assert(is_32bit_build || PAWN_VALUE == PhaseVector{{74, 83, 102, 116}});
static_assert(is_32bit_build || QUEEN_VALUE == PhaseVector{{816, 892, 1046, 1173}});

// Every term is White minus Black, so swapping the sides negates the result.
PhaseVector material_vector(const SideMaterial& w, const SideMaterial& b) {
    // Integer division makes bishops() / 2 count 1 only for a side that has both bishops.
    PhaseVector v = PAWN_VALUE * (w.pawns - b.pawns) + KNIGHT_VALUE * (w.knights - b.knights) +
                    BISHOP_VALUE * (w.bishops() - b.bishops()) +
                    BISHOP_PAIR * (w.bishops() / 2 - b.bishops() / 2) +
                    ROOK_VALUE * (w.rooks - b.rooks) + QUEEN_VALUE * (w.queens - b.queens);
    if (w.rooks == 2) v = v - ROOK_PAIR;
    if (b.rooks == 2) v = v + ROOK_PAIR;
    // Two rooks meet this test as well as the rook-pair test, so they pay both: 16 + 8 = 24 in the
    // first component.
    if (w.rooks + w.queens >= 2) v = v - MAJOR_REDUNDANCY;
    if (b.rooks + b.queens >= 2) v = v + MAJOR_REDUNDANCY;
    if (w.minors() > b.minors()) v = v + MINOR_MAJORITY;
    if (w.minors() < b.minors()) v = v - MINOR_MAJORITY;
    // Black's product comes first because the rook term falls as pawns are added: one White rook
    // with three pawns gives -(3 - 5) = +2 steps for White, with seven pawns -2.
    v = v + ROOK_PER_PAWN * (b.rooks * (b.pawns - 5) - w.rooks * (w.pawns - 5));
    v = v + KNIGHT_PER_PAWN * (w.knights * (w.pawns - 5) - b.knights * (b.pawns - 5));
    return v;
}

// 128 leaves the score unchanged. No two of these tests can hold for the same material, so their
// order is free, and the largest result, 192, fits the entry's uint8_t.
int material_scale(const SideMaterial& w, const SideMaterial& b) {
    const int max_pawns = std::max(w.pawns, b.pawns);
    // Tells the bishops apart only when each side has exactly one, so both uses check the counts
    // too.
    const bool opposite_bishops = w.light_bishops != b.light_bishops;
    if (w.only_knights(1) && b.only_knights(1)) return 128 + max_pawns;
    if (w.is(1, 0, 0) && b.is(1, 0, 0)) return 112 + max_pawns;
    if (w.is(0, 1, 0) && b.is(0, 1, 0)) return 96 + 2 * max_pawns;
    if (w.is(0, 1, 1) && b.is(0, 1, 1) && w.bishops() == 1 && b.bishops() == 1 && opposite_bishops)
        return 112 + max_pawns;
    // Fewer pawns raise this scale: eight give the neutral 128, one gives 184.
    if (!w.has_piece() && !b.has_piece()) return 192 - 8 * max_pawns;
    if (w.only_bishops(1) && b.only_bishops(1))
        return opposite_bishops ? 48 + 4 * max_pawns : 120 + 2 * max_pawns;
    return 128;
}

// The kinds are numbers within MAT_ENDING_MASK, not separate bits, so only one may be returned and
// readers must mask before comparing.
uint8_t ending_kind(const SideMaterial& w, const SideMaterial& b) {
    if (w.is(1, 0, 0) && b.is(1, 0, 0)) return ENDING_QUEENS;
    if (w.is(0, 1, 0) && b.is(0, 1, 0)) return ENDING_ROOKS;
    if (w.only_bishops(1) && b.only_bishops(1))
        return w.light_bishops == b.light_bishops ? ENDING_SAME_BISHOPS : ENDING_OPPOSITE_BISHOPS;
    if (w.only_knights(1) && b.only_knights(1)) return ENDING_KNIGHTS;
    if ((w.only_bishops(1) && b.only_knights(1)) || (w.only_knights(1) && b.only_bishops(1)))
        return ENDING_BISHOP_KNIGHT;
    if (!w.has_piece() && !b.has_piece() && w.pawns + b.pawns == 1) return ENDING_ONE_PAWN;
    return 0;
}

// Null move is allowed for a side with a piece, but not for a lone minor in
// a thin pawn ending, where zugzwang is common.
bool null_move_allowed(const SideMaterial& side, const SideMaterial& w, const SideMaterial& b) {
    if (!side.has_piece()) return false;
    // Five pawns on either side are enough to allow the null move again.
    return !(side.lone_minor() && w.pawns <= 4 && b.pawns <= 4);
}

bool bishop_knight_only(const SideMaterial& s) {
    return s.is(0, 0, 2) && s.knights == 1 && s.bishops() == 1;
}

uint8_t material_flags(const SideMaterial& w, const SideMaterial& b) {
    uint8_t flags = ending_kind(w, b);
    // The bit means that a null move is allowed: a lone knight with four pawns a side leaves it
    // clear.
    if (null_move_allowed(w, w, b)) flags |= MAT_WHITE_HAS_PIECES;
    if (null_move_allowed(b, w, b)) flags |= MAT_BLACK_HAS_PIECES;
    if (w.lone_minor()) flags |= MAT_WHITE_LONE_MINOR;
    if (b.lone_minor()) flags |= MAT_BLACK_LONE_MINOR;
    if (w.pawns + b.pawns == 0 &&
        ((bishop_knight_only(w) && !b.has_piece()) || (bishop_knight_only(b) && !w.has_piece())))
        flags |= MAT_KBNK;
    return flags;
}

} // namespace

// Index 5184 decodes to a single White pawn: the value comes from PAWN_VALUE alone, the scale is
// 192 - 8 = 184 and the flags are ENDING_ONE_PAWN.
MaterialEntry compute_material_entry(uint32_t index) {
    const MaterialCounts c = decode_material_index(index);
    const SideMaterial &w = c.white, &b = c.black;
    const int v = interpolate(material_vector(w, b), material_phase(c));
    // The side ahead is passed as the strong one; at v == 0 the choice has no effect, since the
    // product is 0.
    const int factor = v >= 0 ? endgame_factor(w, b) : endgame_factor(b, w);
    return {int16_t(v * factor / 10), uint8_t(material_scale(w, b)), material_flags(w, b)};
}

void init_material_table() {
    for (uint32_t i = 0; i < uint32_t(MATERIAL_TABLE_SIZE); ++i)
        material_table[i] = compute_material_entry(i);
    // Make prefetches the entry of a position whose material changed.
    prefetch_targets().material_table = reinterpret_cast<const unsigned char*>(material_table);
    // The mask spans 524288 values but the table has only 419904 entries, so the entry count is
    // handed over as well.
    prefetch_targets().material_mask = MATERIAL_INDEX_MASK;
    prefetch_targets().material_entries = MATERIAL_TABLE_SIZE;
    prefetch_targets().material_entry_size = sizeof(MaterialEntry);
}
