// The king stage of the piece pass: loose pawns by the kings, rooks shut in
// by their own king, king safety, threats and a king pushed to the edge.
#pragma once

#include "board/types.h"

struct PawnEntry;
struct PieceCounters;

// The whole stage, White's point of view; it runs after the pieces of both
// sides, when the attack sets of the record are complete.
PackedScore king_terms(const PieceCounters& counters, const PawnEntry& entry);

// The danger to a king: attackers and attack_weight of the enemy pieces on its
// zone, the king's shelter penalty; without an enemy queen it is scaled by the
// number of knights, bishops and rooks of the king's own side.
int king_danger(int attackers, int attack_weight, int shelter, bool enemy_has_queen,
                int own_minors_and_rooks);
// Both sides' threat counts, White's point of view.
PackedScore threat_term(int white_threats, int black_threats);
