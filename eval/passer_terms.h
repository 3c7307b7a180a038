// The passed-pawn terms that depend on pieces: a free path, nothing of
// either side in front, no square of the path held by the enemy alone, a rook
// stuck in front of its own pawn, and the queen endings.
#pragma once

#include <cstdint>

#include "board/types.h"

struct PawnEntry;

// The last stage of the piece pass, White's point of view: what the pieces
// add to or take from the passed pawns of the entry.
PackedScore passed_pawn_terms(const PawnEntry& entry, uint8_t material_flags);
