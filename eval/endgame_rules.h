// The last adjustments of the full evaluation, each taking and returning the
// score from White's point of view: damping of drawish pawn structures, the
// mating corner of king, bishop and knight against king, the fifty-move rule
// and the draws a single minor piece cannot avoid.
#pragma once

#include <cstdint>

struct PawnEntry;

// Up to 100 centipawns of an advantage shrink by the pawn entry's draw weight
// of the side ahead (in 1/64).
int damp_draws(int score, const PawnEntry& entry);

// King, bishop and knight against king: the winner gains nothing until the
// lone king is driven into a corner of the bishop's colour.
int kbnk_corner(int score);

// Half-moves since the last capture or pawn move beyond 50 scale the score
// down towards zero at 114.
int fifty_move_scale(int score, int reversible);

// A side ahead or equal with a single minor and no rook or queen: no pawn, a
// knight's lone rook pawn on the seventh held by the enemy king, or rook pawns
// with the bishop of the wrong colour, are draws.
int lone_minor_rules(int score, uint8_t material_flags);
