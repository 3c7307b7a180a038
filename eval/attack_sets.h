// Who attacks what: the attack, checker and discoverer sets of the current
// ply record, and the pinner tables behind the discoverers.
#pragma once

#include <cstdint>

#include "board/bitops.h"
#include "board/position.h"
#include "board/side.h"
#include "eval/eval_thread.h"

// pinner_square() (eval/eval_thread.h), by colour: for a single blocker between a bishop, rook or
// queen of that colour and the enemy king (a member of the record's discoverers of the colour), the
// square of that slider. Valid only for members of the current record's set; the slider handled
// last wins when two share one blocker. Not restored by unmake.

// Fills both attack, king-checker and discoverer sets of the current record
// from the board, and the pinner tables.
void compute_attacks();

// Our slider on s does not attack their king but stands on an empty-board line
// of one kind to it; slider_attacks and king_attacks_same_kind are the attacks
// of that kind from s and from their king. What both reach is the single
// blocker in between (empty with two or more): it joins our discoverers and
// remembers s as its pinner. Returns the blocker set.
template <Colour Us>
inline Bitboard note_blocker(Square s, Bitboard slider_attacks, Bitboard king_attacks_same_kind,
                             PlyState& st) {
    const Bitboard blocker = slider_attacks & king_attacks_same_kind;
    st.discoverers[Us] |= blocker;
    if (blocker) pinner_square()[Us][lsb(blocker)] = uint8_t(s);
    return blocker;
}
