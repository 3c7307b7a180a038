// Most-valuable-victim / least-valuable-attacker scores of captures, with the
// flags that tell whether a capture is good without an exchange test.
#pragma once

#include "board/types.h"

// [attacker PieceCode][victim PieceCode], the same for both colours. The
// victim EMPTY column scores evasions onto empty squares; king victims are 0.
extern uint32_t capture_order_tables[16][16];

// The capture does not lose material whatever the recaptures.
inline constexpr uint32_t CAPTURE_GAINS = 0x200000;
// Even trade (same kind, or knight for bishop).
inline constexpr uint32_t CAPTURE_EVEN = 0x100000;
inline constexpr uint32_t CAPTURE_GOOD_FLAGS = CAPTURE_GAINS | CAPTURE_EVEN;

// Promotion scores (or-ed with the move).
inline constexpr uint32_t SCORE_PROMO_QUEEN = 0xd8000000;
inline constexpr uint32_t SCORE_PROMO_KNIGHT_CHECK = 0xc2000000;
inline constexpr uint32_t SCORE_PROMO_QUEEN_CAPTURE = 0x28000000;        // + table[pawn][victim]
inline constexpr uint32_t SCORE_PROMO_KNIGHT_CHECK_CAPTURE = 0x1a000000; // + table[pawn][victim]
inline constexpr uint32_t SCORE_EVASION_PROMO_QUEEN = 0x20000000;        // + table[pawn][victim]

// Fills the table; once, at start-up.
void init_capture_order_tables();
