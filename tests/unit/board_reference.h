// Slow coordinate-based answers the board tables are checked against.
#pragma once

#include <initializer_list>

#include "board/types.h"

namespace reference {

inline bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

inline Bitboard squares(std::initializer_list<Square> list) {
    Bitboard b = 0;
    for (Square s : list)
        b |= Bitboard(1) << s;
    return b;
}

// Steps of (file, rank) from s, each one square only.
inline Bitboard jumps(Square s, std::initializer_list<std::pair<int, int>> deltas) {
    Bitboard b = 0;
    for (auto [df, dr] : deltas)
        if (on_board(file_of(s) + df, rank_of(s) + dr))
            b |= Bitboard(1) << square_at(file_of(s) + df, rank_of(s) + dr);
    return b;
}

// Rays of (file, rank) directions, each up to and including the first occupied square.
inline Bitboard slide(Square s, Bitboard occupancy,
                      std::initializer_list<std::pair<int, int>> dirs) {
    Bitboard b = 0;
    for (auto [df, dr] : dirs)
        for (int f = file_of(s) + df, r = rank_of(s) + dr; on_board(f, r); f += df, r += dr) {
            b |= Bitboard(1) << square_at(f, r);
            if (occupancy & (Bitboard(1) << square_at(f, r))) break;
        }
    return b;
}
inline Bitboard bishop(Square s, Bitboard occupancy) {
    return slide(s, occupancy, {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}});
}
inline Bitboard rook(Square s, Bitboard occupancy) {
    return slide(s, occupancy, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}});
}

} // namespace reference
