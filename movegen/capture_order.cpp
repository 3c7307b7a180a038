#include "movegen/capture_order.h"

uint32_t capture_order_tables[16][16];

namespace {

// Row of an attacker kind: pawn 0, knight 1, bishop 2, rook 3, queen 4, king 5.
int attacker_rank(PieceCode kind) {
    switch (kind) {
    case W_PAWN:
        return 0;
    case W_KNIGHT:
        return 1;
    case W_LIGHT_BISHOP:
    case W_DARK_BISHOP:
        return 2;
    case W_ROOK:
        return 3;
    case W_QUEEN:
        return 4;
    default:
        return 5; // king
    }
}

// High byte of a capture of the kind.
uint32_t victim_base(PieceCode kind) {
    switch (kind) {
    case W_PAWN:
        return 0xb0;
    case W_KNIGHT:
        return 0xb8;
    case W_LIGHT_BISHOP:
    case W_DARK_BISHOP:
        return 0xc0;
    case W_ROOK:
        return 0xc8;
    default:
        return 0xd0; // queen
    }
}

// Coarse worth for the good-capture flags: knight and bishop are equal.
int worth(PieceCode kind) {
    switch (kind) {
    case W_PAWN:
        return 1;
    case W_KNIGHT:
    case W_LIGHT_BISHOP:
    case W_DARK_BISHOP:
        return 3;
    case W_ROOK:
        return 5;
    default:
        return 9; // queen
    }
}

// Moving onto an empty square while in check: the king first, then the
// cheapest piece, each marked as a non-capture.
uint32_t evasion_score(PieceCode kind) {
    if (kind == W_KING) return 0x07000000;
    return uint32_t(6 - attacker_rank(kind)) << 24 | 0x8000;
}

uint32_t capture_score(PieceCode attacker, PieceCode victim) {
    if (victim == EMPTY) return evasion_score(attacker);
    if (victim == W_KING) return 0; // a king is never a target
    uint32_t score = (victim_base(victim) - uint32_t(attacker_rank(attacker))) << 24;
    if (attacker == W_KING) return score;
    if (worth(victim) > worth(attacker)) return score | CAPTURE_GAINS;
    if (worth(victim) == worth(attacker)) return score | CAPTURE_EVEN;
    return score;
}

} // namespace

void init_capture_order_tables() {
    for (int attacker = 0; attacker < 16; ++attacker)
        for (int victim = 0; victim < 16; ++victim) {
            PieceCode a = PieceCode(attacker & 7), v = PieceCode(victim & 7);
            bool no_attacker = a == EMPTY;
            bool no_victim_code = victim == BLACK_BIT; // index of an occupancy, not a piece
            capture_order_tables[attacker][victim] =
                no_attacker || no_victim_code ? 0 : capture_score(a, v);
        }
}
