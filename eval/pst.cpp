/*
 * Fills piece_square from small per-piece formulas written from White's point of view. A square
 * becomes Coordinates, white_piece_square picks the formula for the piece code, and the formula
 * adds table entries and packs an opening and an ending sum into one PackedScore. The formulas
 * hold no state, so order matters only in init_piece_square_tables, where the Black rows are
 * derived from finished White rows.
 */
#include "eval/pst.h"

#include <cstdlib>

#include "board/position.h"

namespace {

using Line = int[8];

struct Coordinates {
    int f, r;   // file and rank
    int d1, d2; // distance from the a1-h8 and from the h1-a8 diagonal
    // Members are initialised in declaration order, so f and r must stay declared ahead of d1 and
    // d2, which read them. Both distances fall in 0..7 and can index a Line: d4 has f 3 and r 3,
    // giving d1 0 and d2 1.
    explicit Coordinates(Square s)
        : f(file_of(s)), r(rank_of(s)), d1(std::abs(f - r)), d2(std::abs(f + r - 7)) {}
};

// A pawn wants the centre in the opening; in the ending every file is a
// candidate passer and the rank matters more.
PackedScore pawn(const Coordinates& c) {
    // No pawn stands on the end ranks; without this return the file terms would still give those
    // squares a nonzero score.
    if (c.r == 0 || c.r == 7) return 0;
    constexpr Line opening_file = {-20, -8, -2, 5, 5, -2, -8, -20};
    constexpr Line opening_rank = {0, -3, -2, -1, 1, 2, 3, 0};
    constexpr Line ending_file = {-4, -6, -8, -10, -10, -8, -6, -4};
    constexpr Line ending_rank = {0, -3, -3, -2, -1, 0, 2, 0};
    return pack(opening_file[c.f] + opening_rank[c.r], ending_file[c.f] + ending_rank[c.r]);
}

PackedScore knight(const Coordinates& c) {
    constexpr Line opening_rank = {-32, -10, 6, 15, 21, 19, 10, -11};
    constexpr Line opening_file = {-26, -10, 1, 5, 5, 1, -10, -26};
    constexpr Line ending_diagonal = {2, 1, 0, -1, -2, -4, -7, -10};
    constexpr Line ending_rank = {-10, -5, -2, 1, 3, 5, 2, -3};
    constexpr Line ending_file = {-4, -1, 2, 4, 4, 2, -1, -4};
    // A knight in a far corner is nearly out of play.
    const bool far_corner = c.r == 7 && (c.f == 0 || c.f == 7);
    // The -120 replaces the sum, which would be only -11 - 26 = -37 there; the ending score makes
    // no such exception.
    const int opening = far_corner ? -120 : opening_rank[c.r] + opening_file[c.f];
    const int ending =
        ending_diagonal[c.d1] + ending_diagonal[c.d2] + ending_rank[c.r] + ending_file[c.f];
    return pack(opening, ending);
}

PackedScore bishop(const Coordinates& c) {
    constexpr Line opening_diagonal = {10, 5, 1, -3, -5, -7, -8, -12};
    constexpr Line ending_diagonal = {3, 2, 0, 0, -2, -2, -3, -3};
    const int undeveloped = c.r == 0 ? -5 : 0;
    return pack(opening_diagonal[c.d1] + opening_diagonal[c.d2] + undeveloped,
                ending_diagonal[c.d1] + ending_diagonal[c.d2]);
}

PackedScore rook(const Coordinates& c) {
    constexpr Line opening_file = {-4, 0, 4, 8, 8, 4, 0, -4};
    constexpr Line ending_rank = {0, 0, 0, 0, 1, 1, 1, -2};
    return pack(opening_file[c.f], ending_rank[c.r]);
}

PackedScore queen(const Coordinates& c) {
    constexpr Line line = {-2, 0, 1, 2, 2, 1, 0, -2};
    constexpr Line opening_diagonal = {3, 2, 1, 0, -2, -4, -7, -10};
    constexpr Line ending_diagonal = {1, 0, -1, -3, -4, -6, -8, -12};
    // One table serves both rank and file, and the sum enters both phases; the back-rank penalty
    // below touches the opening alone.
    const int centre = line[c.r] + line[c.f];
    const int undeveloped = c.r == 0 ? -5 : 0;
    return pack(opening_diagonal[c.d1] + opening_diagonal[c.d2] + centre + undeveloped,
                ending_diagonal[c.d1] + ending_diagonal[c.d2] + centre);
}

// Sheltered on the wing in the opening, centralised in the ending.
PackedScore king(const Coordinates& c) {
    constexpr Line opening_rank = {4, 1, -2, -5, -10, -15, -25, -35};
    constexpr Line opening_file = {40, 45, 15, -5, -5, 15, 45, 40};
    constexpr Line ending_diagonal = {2, 0, -2, -5, -8, -12, -20, -30};
    constexpr Line ending_rank = {-30, -5, 0, 5, 10, 5, 0, -10};
    constexpr Line ending_file = {-15, 0, 10, 15, 15, 10, 0, -15};
    // On g1 this gives 4 + 45 = 49 for the opening but -20 + 0 - 30 + 0 = -50 for the ending.
    return pack(opening_rank[c.r] + opening_file[c.f], ending_diagonal[c.d1] +
                                                           ending_diagonal[c.d2] +
                                                           ending_rank[c.r] + ending_file[c.f]);
}

// The formula of a White piece kind; both bishop codes share one.
PackedScore white_piece_square(PieceCode piece, Square s) {
    const Coordinates c(s);
    switch (piece) {
    case W_PAWN:
        return pawn(c);
    case W_KNIGHT:
        return knight(c);
    case W_LIGHT_BISHOP:
    case W_DARK_BISHOP:
        return bishop(c);
    case W_ROOK:
        return rook(c);
    case W_QUEEN:
        return queen(c);
    case W_KING:
        return king(c);
    default:
        return 0;
    }
}

} // namespace

void init_piece_square_tables() {
    constexpr PieceCode order[] = {W_PAWN, W_KNIGHT, W_LIGHT_BISHOP, W_DARK_BISHOP,
                                   W_ROOK, W_QUEEN,  W_KING};
    for (Square s = 0; s < 64; ++s)
        piece_square[EMPTY][s] = piece_square[BLACK_BIT][s] = 0;
    for (PieceCode p : order)
        for (Square s = 0; s < 64; ++s)
            piece_square[p][s] = white_piece_square(p, s);
    // Must run after the White loop because it reads those rows. s ^ 56 flips the rank and keeps
    // the file, so a Black piece on 60 (e8) gets the negated White value of 4 (e1).
    for (PieceCode p : order)
        for (Square s = 0; s < 64; ++s)
            piece_square[p | BLACK_BIT][s] = -piece_square[p][s ^ 56];
}
