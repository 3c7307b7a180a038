// The transposition table: per position key a lower and an upper bound, each
// with its own depth, and the best move, in buckets of four 16-byte entries.
// Beside it a small table of exact results from which the principal variation
// is read back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/types.h"

inline constexpr uint8_t TT_LOWER = 0x01;
inline constexpr uint8_t TT_UPPER = 0x02;
inline constexpr uint8_t TT_CUT_UPPER = 0x04; // upper bound from a cut node
inline constexpr uint8_t TT_ALL_LOWER = 0x08; // lower bound from an all node
inline constexpr uint8_t TT_EXACT = 0x10;     // both bounds equal, from a PV node

struct TransEntry {
    uint32_t lock; // upper half of the position key
    uint8_t flags;
    uint8_t age;
    uint8_t upper_depth; // 0: no upper bound
    uint8_t lower_depth; // 0: no lower bound
    uint16_t move;       // low 15 bits of a move, 0 = none
    int16_t lower_value;
    int16_t upper_value;
    uint16_t spare; // rounds the entry up to 16 bytes; always 0
};
static_assert(sizeof(TransEntry) == 16, "four entries make one 64-byte bucket");

inline constexpr int TT_BUCKET = 4;

extern TransEntry* trans_table;
extern uint64_t tt_mask; // entries - 4: the index of a key's bucket
extern uint8_t tt_age;

struct PvEntry {
    uint64_t key; // the full position key
    int32_t score;
    uint16_t move;
    uint8_t depth;
    uint8_t age;
};
static_assert(sizeof(PvEntry) == 16);

inline constexpr int PV_TABLE_SIZE = 65536;
inline constexpr uint64_t PV_TABLE_MASK = 0xfffc;
extern PvEntry pv_table[PV_TABLE_SIZE];

// Entries for a table of mb megabytes: the largest power of two megabytes not
// above mb, at most 2^32 entries, and never more bytes than the address space
// (addressable_bytes) can hold.
uint64_t tt_entry_count(uint64_t mb, uint64_t addressable_bytes = SIZE_MAX);

// Frees the old table and makes an empty one; returns the megabytes in use,
// which are fewer than asked for when memory runs short.
int set_hash_size(int mb);
void tt_clear();
void tt_next_age();

inline TransEntry* tt_bucket(uint64_t key) { return trans_table + size_t(key & tt_mask); }
inline uint32_t tt_lock(uint64_t key) { return uint32_t(key >> 32); }

// Among the entries of a key the move of the deepest lower bound with a move
// is tried first. True when e is deeper than any before: deepest moves up to
// it and move becomes its move.
template <typename M>
inline bool deeper_hash_move(const TransEntry& e, int& deepest, M& move) {
    if (e.move == 0 || e.lower_depth <= deepest) return false;
    deepest = e.lower_depth;
    move = M(e.move);
    return true;
}

// Higher means a better victim: entries of older searches first, then the shallow ones.
inline int replacement_score(const TransEntry& e) {
    int depth = e.lower_depth > e.upper_depth ? e.lower_depth : e.upper_depth;
    return uint8_t(e.age - tt_age) * 256 - depth + 256;
}
inline int replacement_score(const PvEntry& e) {
    return uint8_t(e.age - tt_age) * 256 - e.depth + 256;
}

// Plain stores under an explicit key (the exclusion search stores under its own).
void tt_store_lower(uint64_t key, uint32_t move, int depth, Score value);
void tt_store_upper(uint64_t key, int depth, Score value);
// Stores of all and cut nodes under the current hash_key, marked with their node type.
void tt_store_lower_all(uint32_t move, int depth, Score value);
void tt_store_upper_cut(int depth, Score value);
// Exact result of a PV node under the current hash_key; also goes to pv_table.
void tt_store_exact(uint32_t move, int depth, Score value, uint8_t flags);
void pv_table_store(uint32_t move, int depth, Score score);
