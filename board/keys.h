// Position hash keys, drawn once from a fixed-seed generator.
#pragma once

#include "board/types.h"

extern uint64_t side_key;
extern uint64_t castle_keys[16];
extern uint64_t piece_keys[16][64];
extern uint64_t ep_keys[8];

inline constexpr uint64_t PAWN_KEY_OFFSET = 0x74d3c012a8bf965eULL;

// Called from the geometry initialisation.
void init_keys();
