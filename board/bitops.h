// Bit tricks on bitboards.
#pragma once

#include "board/types.h"

// The 32-bit build runs on processors without a population-count
// instruction, where the compiler would call a library routine for every
// count and for many 64-bit scans: there a bitboard is taken as two halves.
inline int popcount_halves(Bitboard b) {
    auto count = [](uint32_t x) {
        x -= (x >> 1) & 0x55555555u;
        x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
        return ((x + (x >> 4)) & 0x0f0f0f0fu) * 0x01010101u >> 24;
    };
    return int(count(uint32_t(b)) + count(uint32_t(b >> 32)));
}

inline int popcount(Bitboard b) {
    if constexpr (is_32bit_build)
        return popcount_halves(b);
    else
        return __builtin_popcountll(b);
}
// lsb and msb of a non-empty set.
inline Square lsb(Bitboard b) {
    if constexpr (is_32bit_build)
        return uint32_t(b) ? __builtin_ctz(uint32_t(b)) : 32 + __builtin_ctz(uint32_t(b >> 32));
    else
        return __builtin_ctzll(b);
}
inline Square msb(Bitboard b) {
    if constexpr (is_32bit_build)
        return uint32_t(b >> 32) ? 63 - __builtin_clz(uint32_t(b >> 32))
                                 : 31 - __builtin_clz(uint32_t(b));
    else
        return 63 - __builtin_clzll(b);
}
inline Square pop_lsb(Bitboard& b) {
    Square s = lsb(b);
    b &= b - 1;
    return s;
}
inline constexpr Bitboard bit(Square s) { return Bitboard(1) << s; }
inline constexpr bool more_than_one(Bitboard b) { return (b & (b - 1)) != 0; }

// Starts loading the cache line of address; changes nothing else. On x86 it
// is written as the instruction itself: g++ 12 finds that a function made only
// of __builtin_prefetch calls has no effect and drops the calls to it whole.
inline void prefetch(const void* address) {
#if defined(__i386__) || defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address);
#endif
}
