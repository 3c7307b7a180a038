// Who attacks what: the attack, checker and discoverer sets of the current
// ply record, and the pinner tables behind the discoverers.
#pragma once

#include <cstdint>

// For a single blocker between a White bishop, rook or queen and the Black
// king (a member of white_discoverers), the square of that slider. Valid only
// for members of the current record's set; the slider handled last wins when
// two share one blocker. Not restored by unmake.
extern uint8_t pinner_square[64];
// The same for Black sliders against the White king (black_discoverers).
extern uint8_t black_pinner_square[64];

// Fills white_attacks, black_attacks, both king-checker sets and both
// discoverer sets of the current record from the board, and the pinner tables.
void compute_attacks();
