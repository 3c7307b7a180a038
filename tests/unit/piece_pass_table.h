// One row of the piece-pass table: a position, the inputs the pass reads
// besides the board, and everything it hands back.
#pragma once

#include <cstdint>

struct PiecePassRow {
    const char* fen;
    int ending; // 0, 1 for the queen ending, 2 for the rook ending
    int32_t white_shelter, black_shelter;
    int white_light, white_dark, black_light, black_dark;
    unsigned white_passed, black_passed;
    int opening, ending_half;
    int attackers[2], weight[2], threats[2];
    // white_attacks, black_attacks, white_king_checkers, black_king_checkers,
    // white_discoverers, black_discoverers
    uint64_t sets[6];
    const char* terms; // the terms the model found, for the reader of a failure
};
