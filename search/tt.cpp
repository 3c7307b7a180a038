#include "search/tt.h"

#include <cstdlib>
#include <cstring>

#include "board/hooks.h"
#include "board/position.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "search/threads.h"

TransEntry* trans_table = nullptr;
uint64_t tt_mask = 0;
uint8_t tt_age = 0;
bool tt_shared = false;
alignas(64) PvEntry pv_table[PV_TABLE_SIZE];

namespace {

constexpr uint64_t ENTRIES_PER_MEGABYTE = (uint64_t(1) << 20) / sizeof(TransEntry);
constexpr uint64_t MAX_ENTRIES = uint64_t(1) << 32;
// Tables up to this size are touched all over by the searches of one game:
// they get large pages and are cleared in place. A bigger one is used sparsely
// at first, and holds only the small pages its searches touched.
constexpr size_t DENSE_TABLE_LIMIT = size_t(1) << 30;

uint64_t table_entries = 0;
// True while the table is the zeroed block the system handed over: no search
// has used it and nothing has committed its pages.
bool table_pristine = false;

size_t table_bytes(uint64_t entries) { return size_t(entries * sizeof(TransEntry)); }
bool dense_table(uint64_t entries) { return table_bytes(entries) <= DENSE_TABLE_LIMIT; }

// Writes zeros over the whole table where it stands, committing its pages.
void zero_in_place() { clear_in_parallel(trans_table, table_bytes(table_entries)); }

// The block comes zeroed from the system, aligned to a large page: sizing
// writes no zeros, and memory is committed only as the search touches it.
void install_table(TransEntry* block, uint64_t entries) {
    trans_table = block;
    table_entries = entries;
    table_pristine = true;
    tt_mask = entries - TT_BUCKET;
    prefetch_targets().trans_table = reinterpret_cast<const unsigned char*>(trans_table);
    prefetch_targets().trans_mask = tt_mask;
}

bool take_table(uint64_t entries) {
    void* block = large_alloc(table_bytes(entries));
    if (!block) return false;
    if (dense_table(entries)) advise_large_pages(block, table_bytes(entries));
    install_table(static_cast<TransEntry*>(block), entries);
    return true;
}

void free_table() {
    large_free(trans_table, table_bytes(table_entries));
    trans_table = nullptr;
    table_entries = 0;
    prefetch_targets().trans_table = nullptr;
}

// Short of memory, the largest table that can be had.
void take_largest_table(uint64_t entries) {
    while (!take_table(entries) && entries > ENTRIES_PER_MEGABYTE)
        entries >>= 1;
    if (!trans_table) {
        write_line("info string not enough memory for the transposition table");
        std::exit(1);
    }
}

// Scores and depths are held in 16 and 8 bits; keep them in range, never wrap.
int16_t clamp_value(Score v) { return int16_t(v < -32767 ? -32767 : v > 32767 ? 32767 : v); }
uint8_t clamp_depth(int d) { return uint8_t(d < 0 ? 0 : d > 255 ? 255 : d); }
uint16_t stored_move(uint32_t move) { return uint16_t(move & MOVE_MASK); }

// The entry of a bucket that a new one replaces: the highest replacement
// score, the first of equals.
template <class Entry>
Entry* best_victim(Entry* bucket) {
    auto score = [](const Entry& slot) {
        return replacement_score(table_load_word(slot, replacement_byte(&slot)));
    };
    Entry* victim = bucket;
    int best = score(*victim);
    for (int i = 1; i < TT_BUCKET; ++i) {
        const int s = score(bucket[i]);
        if (s > best) victim = &bucket[i], best = s;
    }
    return victim;
}

// The four bound stores: the lower bound (with the move) or the upper one,
// plain or tagged with the node type that wrote it. An entry of the key is
// updated in place when its bound is no deeper and, for a plain store, it is
// not exact, for a tagged store its bound is absent or tagged already. The
// plain store clears the tag, the tagged one sets it. Otherwise the best
// victim becomes a fresh entry holding this bound alone.
template <bool Lower, bool Tagged>
void store_bound(uint64_t key, uint32_t move, int depth, Score value) {
    constexpr uint8_t flag = Lower ? TT_LOWER : TT_UPPER;
    constexpr uint8_t tag = Lower ? TT_ALL_LOWER : TT_CUT_UPPER;
    const uint8_t d = clamp_depth(depth);
    const int16_t v = clamp_value(value);
    auto write = [&](TransEntry& slot, TransEntry e, uint8_t flags) {
        if (Lower)
            e.lower_depth = d, e.lower_value = v, e.move = stored_move(move);
        else
            e.upper_depth = d, e.upper_value = v;
        e.flags = flags;
        e.age = tt_age;
        tt_save(slot, e);
    };
    TransEntry* bucket = tt_bucket(key);
    const uint32_t lock = tt_lock(key);
    for (int i = 0; i < TT_BUCKET; ++i) {
        TransEntry e;
        if (!tt_load_key(bucket[i], lock, e)) continue;
        const uint8_t bound_depth = Lower ? e.lower_depth : e.upper_depth;
        const bool admitted = Tagged ? bound_depth == 0 || (e.flags & tag) : !(e.flags & TT_EXACT);
        if (!admitted || d < bound_depth) continue;
        write(bucket[i], e,
              Tagged ? uint8_t(e.flags | flag | tag) : uint8_t((e.flags | flag) & ~tag));
        return;
    }
    TransEntry fresh{};
    fresh.lock = lock;
    write(*best_victim(bucket), fresh, uint8_t(Tagged ? flag | tag : flag));
}

void write_exact(TransEntry& slot, uint32_t lock, uint32_t move, uint8_t depth, int16_t value) {
    TransEntry e{};
    e.lock = lock;
    e.lower_depth = e.upper_depth = depth;
    e.lower_value = e.upper_value = value;
    e.move = stored_move(move);
    e.age = tt_age;
    e.flags = TT_EXACT;
    tt_save(slot, e);
}

} // namespace

namespace {
void drop_pending();
} // namespace

uint64_t tt_entry_count(uint64_t mb, uint64_t addressable_bytes) {
    int b = 63;
    if (mb == 0) mb = 1;
    while (!(mb >> b))
        --b;
    // 2^b megabytes, without ever shifting past the cap.
    uint64_t entries = b >= 16 ? MAX_ENTRIES : ENTRIES_PER_MEGABYTE << b;
    while (entries > TT_BUCKET && entries > addressable_bytes / sizeof(TransEntry))
        entries >>= 1;
    return entries;
}

int set_hash_size(int mb) {
    const uint64_t entries = tt_entry_count(mb < 1 ? 1 : uint64_t(mb));
    drop_pending();
    free_table();
    take_largest_table(entries);
    std::memset(pv_table, 0, sizeof pv_table);
    tt_age = 0;
    return int(table_entries * sizeof(TransEntry) >> 20);
}

// A dense table that searches have used or tt_commit has committed is zeroed
// where it stands: its pages stay mapped, so the next search takes no page
// faults, and zeroing up to a gigabyte takes milliseconds. One still as the
// system handed it over, or a sparse one, is swapped for a fresh zeroed block:
// that costs only the pages touched since.
void tt_clear() {
    if (table_pristine || !dense_table(table_entries)) {
        const uint64_t entries = table_entries;
        free_table();
        if (entries != 0) take_largest_table(entries);
    } else {
        zero_in_place();
    }
    std::memset(pv_table, 0, sizeof pv_table);
    tt_age = 0;
}

void tt_commit() {
    if (!table_pristine || !dense_table(table_entries)) return;
    if (!commit_pages_in_background(trans_table, table_bytes(table_entries))) zero_in_place();
    table_pristine = false;
}

void tt_wait_for_commit() { wait_for_commit(); }

namespace {

// A table of the new size whose pages are still coming in; the searches use
// the old one until then.
struct PendingTable {
    TransEntry* block = nullptr;
    uint64_t entries = 0;
} pending;

void drop_pending() {
    if (!pending.block) return;
    large_free(pending.block, table_bytes(pending.entries));
    pending = {};
}

} // namespace

void tt_resize(int mb) {
    drop_pending();
    const uint64_t entries = tt_entry_count(mb < 1 ? 1 : uint64_t(mb));
    // A sparse table, or a system that cannot commit in the background:
    // resized at once, committed by writing.
    void* block = dense_table(entries) ? large_alloc(table_bytes(entries)) : nullptr;
    if (block) {
        advise_large_pages(block, table_bytes(entries));
        // Setting the size empties the table: the old one too while it
        // serves (before the new block's commit starts, which freeing a
        // block would end).
        tt_clear();
    }
    if (!block || !commit_pages_in_background(block, table_bytes(entries))) {
        if (block) large_free(block, table_bytes(entries));
        set_hash_size(mb);
        tt_commit();
        return;
    }
    pending = {static_cast<TransEntry*>(block), entries};
}

void tt_pause_commit(bool pause) { pause_commit(pause); }

void tt_take_resized(bool wait) {
    if (!pending.block) return;
    if (wait)
        wait_for_commit();
    else if (!commit_finished())
        return;
    free_table();
    const PendingTable fresh = pending;
    pending = {};
    install_table(fresh.block, fresh.entries);
    table_pristine = false;
    std::memset(pv_table, 0, sizeof pv_table);
    tt_age = 0;
}

namespace {

// Seals the entries of one part of the table, or drops their checks, as
// tt_shared now says; the PV table's keys go with part 0.
void reseal_part(int part, int parts) {
    const uint64_t share = table_entries / uint64_t(parts);
    const uint64_t begin = share * uint64_t(part);
    const uint64_t end = part + 1 == parts ? table_entries : begin + share;
    for (uint64_t i = begin; i < end; ++i)
        tt_save(trans_table[i], tt_load(trans_table[i]));
    if (part != 0) return;
    for (PvEntry& slot : pv_table) {
        PvEntry e = table_load(slot);
        e.key ^= pv_entry_rest(e);
        table_store(slot, e);
    }
}

} // namespace

void tt_share(bool shared) {
    if (shared == tt_shared) return;
    tt_shared = shared;
    if (table_pristine || !dense_table(table_entries)) {
        tt_clear();
        return;
    }
    run_on_all_threads(reseal_part);
}

void tt_next_age() {
    tt_age = uint8_t(tt_age + 1);
    table_pristine = false;
}

void tt_store_lower(uint64_t key, uint32_t move, int depth, Score value) {
    store_bound<true, false>(key, move, depth, value);
}
void tt_store_upper(uint64_t key, int depth, Score value) {
    store_bound<false, false>(key, 0, depth, value);
}
void tt_store_lower_all(uint32_t move, int depth, Score value) {
    store_bound<true, true>(current().hash_key, move, depth, value);
}
void tt_store_upper_cut(int depth, Score value) {
    store_bound<false, true>(current().hash_key, 0, depth, value);
}

void tt_store_exact(uint32_t move, int depth, Score value) {
    pv_table_store(move & MOVE_MASK, depth, value);
    const uint64_t key = current().hash_key;
    const uint8_t d = clamp_depth(depth);
    const int16_t v = clamp_value(value);
    TransEntry* bucket = tt_bucket(key);
    const uint32_t lock = tt_lock(key);
    for (int i = 0; i < TT_BUCKET; ++i) {
        TransEntry e;
        if (!tt_load_key(bucket[i], lock, e) || d < entry_depth(e)) continue;
        write_exact(bucket[i], lock, move, d, v);
        // Shallower copies of the same position further on are now useless:
        // empty them and make them the first to be reused.
        for (int j = i + 1; j < TT_BUCKET; ++j) {
            TransEntry copy;
            if (!tt_load_key(bucket[j], lock, copy) || entry_depth(copy) > d) continue;
            TransEntry empty{};
            empty.age = uint8_t(tt_age - 128);
            tt_save(bucket[j], empty);
        }
        return;
    }
    write_exact(*best_victim(bucket), lock, move, d, v);
}

void pv_table_store(uint32_t move, int depth, Score score) {
    const uint64_t key = current().hash_key;
    PvEntry* bucket = pv_table + (key & PV_TABLE_MASK);
    PvEntry* slot = nullptr;
    for (int i = 0; i < TT_BUCKET && !slot; ++i)
        if (pv_entry_key(table_load(bucket[i])) == key) slot = &bucket[i];
    if (!slot) slot = best_victim(bucket);
    PvEntry e;
    e.key = key;
    e.depth = clamp_depth(depth);
    e.score = score;
    e.move = uint16_t(move & MOVE_MASK);
    e.age = tt_age;
    pv_save(*slot, e);
}
