// The piece pass of the full evaluation: mobility, line blockers, outposts,
// open files and ranks, trapped pieces, king safety, threats, a cornered king
// and the passed-pawn terms that depend on pieces. The same pass fills the
// attack, checker and discoverer sets of the current record and the pinner
// tables, exactly as compute_attacks does.
#pragma once

#include <cstdint>

#include "board/side.h"
#include "board/types.h"

struct PawnEntry;

// What the pieces of each side count on their way, indexed by that side:
// attackers of the enemy king zone and their weight, and threats (our piece
// hit by a lesser one, or a pawn attacking our piece).
struct PieceCounters {
    int attackers[2];
    int attack_weight[2];
    int threats[2];
};

// The whole pass, White's point of view; entry is the valid pawn entry of the
// position and material_flags the flags of its material entry.
PackedScore evaluate_pieces(const PawnEntry& entry, uint8_t material_flags);
// The same, handing back the counters (for the tests).
PackedScore evaluate_pieces(const PawnEntry& entry, uint8_t material_flags,
                            PieceCounters& counters);

// Single terms of the pass, from side Us's point of view.

// A rook of Us on s and the pawns and pieces ahead of it on its file.
template <Colour Us>
PackedScore rook_file_term(Square s);
// A bishop of Us on s walled in by two enemy pawns.
template <Colour Us>
PackedScore trapped_bishop_term(Square s);
// Outposts by colour: files b to g, ranks 4 to 6 from the owner's side.
inline constexpr Bitboard OUTPOST_ZONE[2] = {0x7e7e7e000000ULL, 0x7e7e7e0000ULL};
