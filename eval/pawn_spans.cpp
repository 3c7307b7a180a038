/*
 * Fills the lookup tables of pawn geometry once, so that evaluation can test files, spans and
 * zones with a single mask. File and rank sets are built first, and the per-square tables are then
 * cut out of them. Ranks are relative to each colour, so Black's sets mirror White's. The tables
 * are empty until init_pawn_spans has run.
 */
#include "eval/pawn_spans.h"

#include <initializer_list>

Bitboard adjacent_files[8];
Bitboard files_left_of[8];
Bitboard files_right_of[8];
Bitboard ranks_from[2][8];
Bitboard ranks_above[2][8];
Bitboard ahead_on_file[2][64];
Bitboard passed_span[2][64];
Bitboard support_zone[2][64];
Bitboard connection_zone[64];
Bitboard central_diagonal[64];
Bitboard escort_squares[2][64];

namespace {

// An index off the board gives an empty set, so callers can pass f - 1 or f + 1 at the edges
// without a check or an invalid shift.
constexpr Bitboard file_bits(int f) { return f >= 0 && f < 8 ? FILE_A << f : 0; }
constexpr Bitboard rank_bits(int r) { return r >= 0 && r < 8 ? Bitboard(0xff) << (8 * r) : 0; }

// Ranks r with lo <= r <= hi (absolute indices), clipped to the board.
Bitboard rank_range(int lo, int hi) {
    // Stays empty when lo > hi, as for the ranks above the last one.
    Bitboard b = 0;
    for (int r = lo; r <= hi; ++r)
        b |= rank_bits(r);
    return b;
}

void init_files() {
    for (int f = 0; f < 8; ++f) {
        adjacent_files[f] = file_bits(f - 1) | file_bits(f + 1);
        files_left_of[f] = files_right_of[f] = 0;
        for (int g = 0; g < f; ++g)
            files_left_of[f] |= file_bits(g);
        for (int g = f + 1; g < 8; ++g)
            files_right_of[f] |= file_bits(g);
    }
}

// White's tables from absolute ranks; Black's are the same sets seen from rank 8.
void init_ranks() {
    for (int r = 0; r < 8; ++r) {
        ranks_from[White][r] = rank_range(r, 7);
        ranks_above[White][r] = rank_range(r + 1, 7);
        // Black's relative rank r is absolute rank 7 - r: from r = 5 onwards this covers absolute
        // ranks 0 to 2.
        ranks_from[Black][r] = rank_range(0, 7 - r);
        ranks_above[Black][r] = rank_range(0, 6 - r);
    }
}

// The squares a king walks to in front of a pawn that has crossed the middle.
Bitboard escort_for(int f, int relative_rank, Colour c) {
    if (relative_rank < 4) return 0;
    // A rook pawn's own file is left out, since a king in front of it blocks the pawn and has only
    // one side to step to.
    Bitboard files = adjacent_files[f] | (f == 0 || f == 7 ? 0 : file_bits(f));
    // A White pawn on e5 gets d7, e7 and f7; one on a6 gets b7 and b8.
    Bitboard ranks = relative_rank >= 5 ? rank_bits(6) | rank_bits(7) : rank_bits(6);
    if (c == Black) ranks = relative_rank >= 5 ? rank_bits(1) | rank_bits(0) : rank_bits(1);
    return files & ranks;
}

// Both rays run towards the same side and exclude k itself: from g1 the set is f2, e3, d4, c5, b6
// and a7.
Bitboard diagonal_from(Square k) {
    const int f = file_of(k), r = rank_of(k);
    const int df = f < 4 ? 1 : -1; // towards the h-file from the queen side, else the a-file
    Bitboard b = 0;
    for (int dr : {1, -1})
        for (int x = f + df, y = r + dr; x >= 0 && x < 8 && y >= 0 && y < 8; x += df, y += dr)
            b |= Bitboard(1) << square_at(x, y);
    return b;
}

void init_squares() {
    for (Square s = 0; s < 64; ++s) {
        const int f = file_of(s), r = rank_of(s);
        const Bitboard around = adjacent_files[f];
        for (Colour c : {White, Black}) {
            const int rel = c == White ? r : 7 - r;
            ahead_on_file[c][s] = file_bits(f) & ranks_above[c][rel];
            passed_span[c][s] = (around | file_bits(f)) & ranks_above[c][rel];
            // The complement keeps the pawn's own rank: for White on e4 this is d1 to d4 and f1 to
            // f4.
            support_zone[c][s] = around & ~ranks_above[c][rel];
            escort_squares[c][s] = escort_for(f, rel, c);
        }
        // rank_bits clips ranks beyond the edge, so r - 2 and r + 2 need no check.
        connection_zone[s] = around & rank_range(r - 2, r + 2);
        central_diagonal[s] = diagonal_from(s);
    }
}

} // namespace

// The order matters: init_squares reads adjacent_files and ranks_above, which the first two calls
// fill.
void init_pawn_spans() {
    init_files();
    init_ranks();
    init_squares();
}
