// Bit tricks on bitboards.
#pragma once

#include "board/types.h"

inline int popcount(Bitboard b) { return __builtin_popcountll(b); }
inline Square lsb(Bitboard b) { return __builtin_ctzll(b); }
inline Square msb(Bitboard b) { return 63 - __builtin_clzll(b); }
inline Square pop_lsb(Bitboard& b) {
    Square s = lsb(b);
    b &= b - 1;
    return s;
}
inline constexpr Bitboard bit(Square s) { return Bitboard(1) << s; }
inline constexpr bool more_than_one(Bitboard b) { return (b & (b - 1)) != 0; }

inline void prefetch(const void* address) { __builtin_prefetch(address); }
