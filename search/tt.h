// The transposition table: per position key a lower and an upper bound, each
// with its own depth, and the best move, in buckets of four 16-byte entries.
// Beside it a small table of exact results from which the principal variation
// is read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "board/types.h"

inline constexpr uint8_t TT_LOWER = 0x01;
inline constexpr uint8_t TT_UPPER = 0x02;
inline constexpr uint8_t TT_CUT_UPPER = 0x04; // upper bound from a cut node
inline constexpr uint8_t TT_ALL_LOWER = 0x08; // lower bound from an all node
inline constexpr uint8_t TT_EXACT = 0x10;     // both bounds equal, from a PV node

// The search threads share the table and write it without locks. Every
// entry is read and written whole, as machine words (relaxed atomics), never
// field by field, so that no reader sees a word half written. A reader can
// still meet the words of two different writes in one entry: while several
// threads search (tt_shared), every store seals the entry with a check of
// its other bits in `spare`, and a probe passes over an entry whose check
// fails, as if it were absent. The move of an entry is checked for legality
// where it is used, as a move of a colliding key must be anyway. With one
// thread `spare` stays 0 and nothing is checked.
extern bool tt_shared;
// The Threads option decides: from one thread to several the stored
// entries are sealed, back to one their checks are dropped, so that the
// table keeps what it holds either way (a sparse table is emptied instead).
void tt_share(bool shared);

using TableWord = uintptr_t;
// The table's words may be reached through this type whatever the entry type.
using AliasedWord = TableWord __attribute__((may_alias));

// Words [first, last) of the entry in slot, into the same words of e.
template <class Entry>
inline void table_load_words(const Entry& slot, Entry& e, int first, int last) {
    static_assert(sizeof(Entry) % sizeof(TableWord) == 0);
    const AliasedWord* from = reinterpret_cast<const AliasedWord*>(&slot);
    AliasedWord* to = reinterpret_cast<AliasedWord*>(&e);
    // On i386 an entry is four words: a loop of them costs more than the copy.
#pragma GCC unroll 4
    for (int i = first; i < last; ++i)
        to[i] = __atomic_load_n(&from[i], __ATOMIC_RELAXED);
}
template <class Entry>
inline constexpr int table_words = sizeof(Entry) / sizeof(TableWord);

template <class Entry>
inline Entry table_load(const Entry& slot) {
    Entry e;
    table_load_words(slot, e, 0, table_words<Entry>);
    return e;
}

template <class Entry>
inline void table_store(Entry& slot, const Entry& e) {
    const AliasedWord* from = reinterpret_cast<const AliasedWord*>(&e);
    AliasedWord* to = reinterpret_cast<AliasedWord*>(&slot);
#pragma GCC unroll 4
    for (int i = 0; i < table_words<Entry>; ++i)
        __atomic_store_n(&to[i], from[i], __ATOMIC_RELAXED);
}

// The entry with only the word that holds byte `offset` read from the
// table, the others zero: enough for fields that share that word.
template <class Entry>
inline Entry table_load_word(const Entry& slot, size_t offset) {
    const int i = int(offset / sizeof(TableWord));
    Entry e{};
    table_load_words(slot, e, i, i + 1);
    return e;
}

struct TransEntry {
    uint32_t lock; // upper half of the position key
    uint8_t flags;
    uint8_t age;
    uint8_t upper_depth; // 0: no upper bound
    uint8_t lower_depth; // 0: no lower bound
    uint16_t move;       // low 15 bits of a move, 0 = none
    int16_t lower_value;
    int16_t upper_value;
    uint16_t spare; // rounds the entry up to 16 bytes; 0, or the check while threads share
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

// While threads share the table the key is stored sealed with the entry's
// other half, so that a torn entry names no key.
inline uint64_t pv_entry_rest(const PvEntry& e) {
    uint64_t rest;
    std::memcpy(&rest, reinterpret_cast<const unsigned char*>(&e) + 8, sizeof rest);
    return rest;
}
inline uint64_t pv_entry_key(const PvEntry& e) {
    return tt_shared ? e.key ^ pv_entry_rest(e) : e.key;
}
inline void pv_save(PvEntry& slot, PvEntry e) {
    if (tt_shared) e.key ^= pv_entry_rest(e);
    table_store(slot, e);
}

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
// Commits the pages of a table that is still as the system handed it over,
// when it is one the searches use densely. A fresh large page can take
// milliseconds to fault in, and a search touches most of the table's pages
// within its first nodes, long before it next looks at the clock: committed
// while the engine is idle, they cost the first search of a game nothing.
// Where the system can, the pages come in the background and the table may
// be used meanwhile.
void tt_commit();
// Waits for the pages of a commit running in the background.
void tt_wait_for_commit();

// The Hash option: a dense table of the new size is brought into memory in
// the background while the searches keep the old one; tt_take_resized puts
// it in place once its pages are in (at once with wait). Otherwise the
// table is resized and committed at once.
void tt_resize(int mb);
void tt_take_resized(bool wait);
// A search runs (true) or has ended: the background commit waits meanwhile.
void tt_pause_commit(bool pause);

inline TransEntry* tt_bucket(uint64_t key) { return trans_table + size_t(key & tt_mask); }
inline uint32_t tt_lock(uint64_t key) { return uint32_t(key >> 32); }

// The deeper of the entry's two bounds.
inline int entry_depth(const TransEntry& e) {
    return e.lower_depth > e.upper_depth ? e.lower_depth : e.upper_depth;
}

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

// The check of an entry's first 14 bytes.
inline uint16_t entry_check(const TransEntry& e) {
    uint32_t w[4];
    std::memcpy(w, &e, sizeof w);
    const uint32_t h = w[0] * 0x9e3779b1u ^ w[1] * 0x85ebca77u ^ w[2] * 0xc2b2ae3du ^
                       (w[3] & 0xffffu) * 0x27d4eb2fu;
    return uint16_t(h >> 16);
}

inline TransEntry tt_load(const TransEntry& slot) { return table_load(slot); }
inline bool tt_intact(const TransEntry& e) { return !tt_shared || e.spare == entry_check(e); }
// The slot's entry, when it is an intact one of lock. Most entries of a
// bucket belong to other keys: the first word, which holds the lock, is
// read alone, and the others only for a match.
inline bool tt_load_key(const TransEntry& slot, uint32_t lock, TransEntry& e) {
    static_assert(offsetof(TransEntry, lock) == 0);
    table_load_words(slot, e, 0, 1);
    if (e.lock != lock) return false;
    table_load_words(slot, e, 1, table_words<TransEntry>);
    return tt_intact(e);
}
inline void tt_save(TransEntry& slot, TransEntry e) {
    e.spare = tt_shared ? entry_check(e) : 0;
    table_store(slot, e);
}

// Every look at the table: the entries stored under key, in bucket order,
// until visit(entry) returns true. The visit sees a copy; an age it renews
// goes back to the table.
template <typename Visit>
inline void tt_walk(uint64_t key, Visit&& visit) {
    const uint32_t lock = tt_lock(key);
    TransEntry* bucket = tt_bucket(key);
    for (int i = 0; i < TT_BUCKET; ++i) {
        TransEntry e;
        if (!tt_load_key(bucket[i], lock, e)) continue;
        const uint8_t age = e.age;
        const bool done = visit(e);
        if (e.age != age) tt_save(bucket[i], e);
        if (done) return;
    }
}

// Which bound of an entry answers a node, if any; an exact entry holds one
// value in both.
enum class Bound { None, Lower, Upper, Exact };

// A bound present (depth 0 means absent), at least depth deep, on the side
// of beta that decides a zero window.
inline bool lower_reaches(const TransEntry& e, Score beta, int depth) {
    return e.lower_depth != 0 && e.lower_depth >= depth && e.lower_value >= beta;
}
inline bool upper_stays_below(const TransEntry& e, Score beta, int depth) {
    return e.upper_depth != 0 && e.upper_depth >= depth && e.upper_value < beta;
}

// A bound written by the other node kind keeps only its move: the cut node
// takes no lower bound of an all node, the all node no upper bound of a cut node.
inline bool cut_node_trusts_lower(const TransEntry& e) { return !(e.flags & TT_ALL_LOWER); }
inline bool all_node_trusts_upper(const TransEntry& e) { return !(e.flags & TT_CUT_UPPER); }

// What a node's look at the table, or the tests before it, found: whether
// the node ends here (a stored bound that answers it, a draw, the end of the
// stack...) with its value, and the move to try first.
struct ProbeResult {
    bool ends = false;
    Score value = 0;
    uint32_t hash_move = 0;
};

// Side effects of a bound probe besides its result: each deeper hash move
// goes to the move slot as it is found; the answering entry is marked with
// this search's age; an answering lower bound leaves its move in the slot.
inline constexpr unsigned PROBE_NAMES_MOVE = 1;
inline constexpr unsigned PROBE_REFRESH_AGE = 2;
inline constexpr unsigned PROBE_CUT_LEAVES_MOVE = 4;

// The probe of the zero-window and quiescence nodes: answer(entry) is the
// node kind's trust rule, move_slot the move field above the node.
template <unsigned Effects, typename Answer>
inline ProbeResult tt_probe(uint64_t key, Answer&& answer, Move& move_slot) {
    ProbeResult r;
    int deepest = 0;
    tt_walk(key, [&](TransEntry& e) {
        if (deeper_hash_move(e, deepest, r.hash_move) && (Effects & PROBE_NAMES_MOVE))
            move_slot = e.move;
        const Bound b = answer(e);
        if (b == Bound::None) return false;
        if constexpr ((Effects & PROBE_REFRESH_AGE) != 0) e.age = tt_age;
        if ((Effects & PROBE_CUT_LEAVES_MOVE) && b == Bound::Lower) move_slot = e.move;
        r.ends = true;
        r.value = b == Bound::Lower ? e.lower_value : e.upper_value;
        return true;
    });
    return r;
}

// Higher means a better victim: entries of older searches first, then the shallow ones.
inline int replacement_score(const TransEntry& e) {
    return uint8_t(e.age - tt_age) * 256 - entry_depth(e) + 256;
}
inline int replacement_score(const PvEntry& e) {
    return uint8_t(e.age - tt_age) * 256 - e.depth + 256;
}
// What replacement_score reads of an entry, its age and depths, lies in one
// word: the one holding this byte.
inline constexpr size_t replacement_byte(const TransEntry*) { return offsetof(TransEntry, age); }
inline constexpr size_t replacement_byte(const PvEntry*) { return offsetof(PvEntry, depth); }
static_assert(offsetof(TransEntry, age) / sizeof(TableWord) ==
                  offsetof(TransEntry, lower_depth) / sizeof(TableWord) &&
              offsetof(TransEntry, age) / sizeof(TableWord) ==
                  offsetof(TransEntry, upper_depth) / sizeof(TableWord) &&
              offsetof(PvEntry, depth) / sizeof(TableWord) ==
                  offsetof(PvEntry, age) / sizeof(TableWord));

// Plain stores under an explicit key (the exclusion search stores under its own).
void tt_store_lower(uint64_t key, uint32_t move, int depth, Score value);
void tt_store_upper(uint64_t key, int depth, Score value);
// Stores of all and cut nodes under the current hash_key, marked with their node type.
void tt_store_lower_all(uint32_t move, int depth, Score value);
void tt_store_upper_cut(int depth, Score value);
// Exact result of a PV node under the current hash_key; also goes to pv_table.
void tt_store_exact(uint32_t move, int depth, Score value);
void pv_table_store(uint32_t move, int depth, Score score);
