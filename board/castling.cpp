#include "board/castling.h"

#include <algorithm>
#include <iterator>

#include "board/bitops.h"

CastlingPath castling_paths[4];
uint8_t castle_mask[64];

namespace {

// The squares from a to b, both included, on one rank.
Bitboard rank_span(Square a, Square b) {
    Bitboard span = 0;
    for (Square s = std::min(a, b); s <= std::max(a, b); ++s)
        span |= bit(s);
    return span;
}

// The rank squares strictly beyond `from`, seen from `towards`.
Bitboard rank_beyond(Square from, Square towards) {
    Bitboard beyond = 0;
    const Square first = square_at(0, rank_of(from)), last = first + 7;
    if (from < towards)
        for (Square s = first; s < from; ++s)
            beyond |= bit(s);
    else if (from > towards)
        for (Square s = from + 1; s <= last; ++s)
            beyond |= bit(s);
    return beyond;
}

// A right that names nothing: its king and rook square hold the same
// piece, so the generators' test for a rook there always fails.
constexpr CastlingPath NO_PATH = {A1, A1, A1, A1, ~Bitboard(0), ~Bitboard(0), 0};

} // namespace

void clear_castling() {
    std::fill(std::begin(castling_paths), std::end(castling_paths), NO_PATH);
    std::fill(std::begin(castle_mask), std::end(castle_mask), uint8_t(15));
}

void add_castling_right(Colour c, Square king_square, Square rook_square) {
    const bool short_side = file_of(rook_square) > file_of(king_square);
    const int index = 2 * c + (short_side ? 0 : 1);
    const Square flip = c == White ? 0 : FLIP_RANKS;
    CastlingPath& p = castling_paths[index];
    p.king_from = king_square;
    p.rook_from = rook_square;
    p.king_to = (short_side ? G1 : C1) ^ flip;
    p.rook_to = (short_side ? F1 : D1) ^ flip;
    const Bitboard pieces = bit(king_square) | bit(rook_square);
    p.must_be_empty =
        (rank_span(king_square, p.king_to) | rank_span(rook_square, p.rook_to)) & ~pieces;
    p.king_crosses = rank_span(king_square, p.king_to) & ~bit(king_square);
    p.behind_rook = rank_beyond(rook_square, p.king_to);
    const uint8_t side_rights = c == White ? CASTLE_WHITE_SHORT | CASTLE_WHITE_LONG
                                           : CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG;
    castle_mask[king_square] &= uint8_t(~side_rights);
    castle_mask[rook_square] &= uint8_t(~(1u << index));
}

void set_standard_castling() {
    clear_castling();
    add_castling_right(White, E1, H1);
    add_castling_right(White, E1, A1);
    add_castling_right(Black, E8, H8);
    add_castling_right(Black, E8, A8);
}

bool castling_is_standard(uint8_t rights) {
    static constexpr Square kings[4] = {E1, E1, E8, E8}, rooks[4] = {H1, A1, H8, A8};
    for (int index = 0; index < 4; ++index) {
        const CastlingPath& p = castling_paths[index];
        const bool names_rook = p.king_from != p.rook_from;
        if ((rights & (1u << index)) && names_rook &&
            (p.king_from != kings[index] || p.rook_from != rooks[index]))
            return false;
    }
    return true;
}

namespace {
// The tables hold the standard set-up from the start, before any position is read.
const bool standard_at_start = (set_standard_castling(), true);
} // namespace
