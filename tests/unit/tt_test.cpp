// Transposition table: sizing, admission, in-place updates and replacement.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "board/hooks.h"
#include "board/position.h"
#include "search/tt.h"

namespace {

// Keys that share one bucket and differ in their lock.
constexpr uint64_t BUCKET_BITS = 0x1234a8;
// The lock is the upper half of the key and the bucket index comes from the lower half, so
// changing only the lock yields different positions that compete for the same four slots.
constexpr uint64_t key_with_lock(uint32_t lock) { return uint64_t(lock) << 32 | BUCKET_BITS; }
constexpr uint64_t KEY_A = key_with_lock(0xa1);
constexpr uint64_t KEY_B = key_with_lock(0xb2);
constexpr uint64_t KEY_C = key_with_lock(0xc3);
constexpr uint64_t KEY_D = key_with_lock(0xd4);
constexpr uint64_t KEY_E = key_with_lock(0xe5);

// Compares raw bytes rather than named fields, so anything left behind in an entry shows up,
// whichever field holds it.
bool is_zero(const TransEntry& e) {
    static const TransEntry zero{};
    return std::memcmp(&e, &zero, sizeof e) == 0;
}

// Gives each test empty tables, age 0 and a borrowed ply whose hash key it may overwrite.
class TransTable : public testing::Test {
  protected:
    void SetUp() override {
        saved_state = position().ply_state;
        position().ply_state = &ply_stack()[1];
        // Read only after the ply pointer has moved, so that it is the borrowed ply's key.
        // TearDown goes in reverse: key first, then pointer.
        saved_key = current().hash_key;
        tt_clear();
    }
    void TearDown() override {
        current().hash_key = saved_key;
        position().ply_state = saved_state;
        tt_clear();
    }
    static TransEntry* bucket() { return tt_bucket(BUCKET_BITS); }
    // Stores without a key argument, such as tt_store_exact and tt_store_upper_cut, use the
    // current position's hash key, so call this before them. tt_store_lower and tt_store_upper are
    // passed their key.
    static void at(uint64_t key) { current().hash_key = key; }

  private:
    PlyState* saved_state = nullptr;
    uint64_t saved_key = 0;
};

TEST(TransTableSizing, EntriesForMegabytes) {
    struct Case {
        uint64_t mb, addressable, entries;
    };
    const uint64_t any = UINT64_MAX;
    const uint64_t bytes32 = UINT32_MAX; // what a 32-bit address space can hold
    // Counts round down to a power of two at 16 bytes an entry: 3 MB has room for 196608 entries
    // but gives 131072, which fill 2 MB. Under the 32-bit limit, 2^28 entries would need 2^32
    // bytes, one more than UINT32_MAX, so the count stops at 2^27.
    const Case cases[] = {
        {1, any, 65536},
        {3, any, 131072},
        {4, any, 262144},
        {128, any, 8388608},
        {1000, any, 33554432},           // 512 MB
        {16384, any, uint64_t(1) << 30}, // 16384 MB
        {65536, any, uint64_t(1) << 32}, // the cap: 2^32 entries
        {UINT64_MAX, any, uint64_t(1) << 32},
        {0, any, 65536},                     // treated as 1
        {16384, bytes32, uint64_t(1) << 27}, // 2 GiB, the largest power of two that fits
        {2048, bytes32, uint64_t(1) << 27},
        {1024, bytes32, uint64_t(1) << 26},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tt_entry_count(c.mb, c.addressable), c.entries) << c.mb << " MB";
}

TEST(TransTableSizing, NeverMoreThanThisBuildCanAddress) {
    const uint64_t entries = tt_entry_count(16384);
    // Subtracting 1 gives the offset of the table's last byte, which is what a size_t has to
    // reach.
    EXPECT_LE(entries * sizeof(TransEntry) - 1, uint64_t(SIZE_MAX));
    if constexpr (sizeof(size_t) == 4) {
        EXPECT_EQ(entries, uint64_t(1) << 27);
    }
}

TEST_F(TransTable, SetHashSizeAllocatesAndReports) {
    struct Case {
        int mb, used;
        uint64_t mask;
    };
    // The mask is the entry count less 4, so its two low bits are clear and a masked key is the
    // index of a bucket's first slot. A request for 3 MB reports the 2 MB in use.
    const Case cases[] = {{4, 4, 262144 - 4}, {3, 2, 131072 - 4}, {128, 128, 8388608 - 4}};
    for (const Case& c : cases) {
        // Set to a nonzero value so that the check for 0 below proves the resize resets it.
        tt_age = 9;
        EXPECT_EQ(set_hash_size(c.mb), c.used) << c.mb;
        EXPECT_EQ(tt_mask, c.mask) << c.mb;
        EXPECT_EQ(tt_age, 0);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(trans_table) % 64, 0u) << "buckets are cache lines";
        // The prefetch hook keeps its own table address and mask; both must follow a resize, or
        // prefetches would go to the former table.
        EXPECT_EQ(prefetch_targets().trans_table,
                  reinterpret_cast<const unsigned char*>(trans_table));
        EXPECT_EQ(prefetch_targets().trans_mask, tt_mask);
        // The whole table is in use and empty, the last bucket included.
        EXPECT_TRUE(is_zero(trans_table[tt_mask + 3]));
        EXPECT_EQ(tt_bucket(~uint64_t(0)), trans_table + tt_mask);
    }
}

// After a search the table is zeroed where it stands, to its last bucket,
// so that the next search takes no page faults.
TEST_F(TransTable, ClearAfterASearchZeroesTheTableInPlace) {
    tt_next_age();
    at(KEY_A);
    tt_store_lower_all(0x123, 10, 50);
    // A key of all ones selects the last bucket, so a clear that stopped short would be caught by
    // the loop below.
    tt_store_lower(~uint64_t(0), 0x456, 8, 20);
    TransEntry* const table = trans_table;
    tt_clear();
    EXPECT_EQ(trans_table, table);
    EXPECT_TRUE(is_zero(bucket()[0]));
    for (int i = 0; i < TT_BUCKET; ++i)
        EXPECT_TRUE(is_zero(trans_table[tt_mask + i]));
}

// The engine commits a fresh table at isready; one that searches have
// filled must come through untouched.
TEST_F(TransTable, CommitLeavesAUsedTableAlone) {
    tt_next_age();
    at(KEY_A);
    tt_store_lower_all(0x123, 10, 50);
    // A copy, not a reference: a reference would compare the slot with itself after the commit.
    const TransEntry stored = bucket()[0];
    // Without a stored entry here, the comparison below would match zeros with zeros and prove
    // nothing.
    ASSERT_FALSE(is_zero(stored));
    tt_commit();
    EXPECT_EQ(std::memcmp(&bucket()[0], &stored, sizeof stored), 0);
}

TEST_F(TransTable, ClearEmptiesBothTablesAndResetsAge) {
    tt_age = 3;
    at(KEY_A);
    // An exact store writes the PV table as well, so this one call fills both tables that tt_clear
    // must empty.
    tt_store_exact(0x123, 10, 50);
    tt_clear();
    EXPECT_EQ(tt_age, 0);
    for (int i = 0; i < TT_BUCKET; ++i)
        EXPECT_TRUE(is_zero(bucket()[i]));
    EXPECT_EQ(pv_table[KEY_A & PV_TABLE_MASK].key, 0u);
}

TEST_F(TransTable, StoreIntoEmptyBucketWritesFirstEntry) {
    tt_age = 7;
    // The move has bits 15 and 16 set above 0x0123; both are dropped before it is stored.
    tt_store_lower(KEY_A, 0x8123 | 0x10000, 10, -55);
    const TransEntry& e = bucket()[0];
    EXPECT_EQ(e.lock, 0xa1u);
    EXPECT_EQ(e.flags, TT_LOWER);
    EXPECT_EQ(e.age, 7);
    EXPECT_EQ(e.lower_depth, 10);
    EXPECT_EQ(e.lower_value, -55);
    EXPECT_EQ(e.move, 0x0123);
    EXPECT_EQ(e.upper_depth, 0);
    for (int i = 1; i < TT_BUCKET; ++i)
        EXPECT_TRUE(is_zero(bucket()[i]));
}

TEST_F(TransTable, NewKeyReplacesShallowestOfCurrentSearch) {
    const uint64_t keys[] = {KEY_A, KEY_B, KEY_C, KEY_D};
    const int depths[] = {10, 4, 8, 4};
    // All four stores have the same age, and each new key takes the next empty slot, so slot i
    // holds keys[i] and only depth can decide what goes.
    for (int i = 0; i < 4; ++i)
        tt_store_lower(keys[i], 1, depths[i], i);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(bucket()[i].lower_depth, depths[i]);
    // 252 is 256 less the entry's depth of 4.
    EXPECT_EQ(replacement_score(bucket()[1]), 252);

    tt_store_upper(KEY_E, 6, 0);
    EXPECT_EQ(bucket()[1].lock, 0xe5u) << "the first of the two depth-4 entries goes";
    EXPECT_EQ(bucket()[1].flags, TT_UPPER);
    // The replaced entry's lower bound must not survive under the new lock, where it would pass
    // for a bound of KEY_E.
    EXPECT_EQ(bucket()[1].lower_depth, 0);
    EXPECT_EQ(bucket()[3].lock, 0xd4u);
    EXPECT_EQ(bucket()[0].lock, 0xa1u);
}

TEST_F(TransTable, EntriesOfEarlierSearchesGoFirst) {
    // One deep entry from an earlier search, shallow ones from this search.
    struct Case {
        uint8_t old_age, age;
    };
    // The second case wraps the 8-bit age: 0 follows 255, so the entry must count as one search
    // old and not as newer. The third leaves a gap of 200.
    const Case cases[] = {{4, 5}, {255, 0}, {0, 200}};
    for (const Case& c : cases) {
        // Each case needs an empty bucket, so that KEY_A to KEY_D land in slots 0 to 3 and the
        // deep entry is in slot 2.
        tt_clear();
        tt_age = c.old_age;
        tt_store_lower(KEY_A, 1, 1, 0);
        tt_store_lower(KEY_B, 1, 1, 0);
        tt_store_lower(KEY_C, 1, 60, 0);
        tt_store_lower(KEY_D, 1, 1, 0);
        tt_age = c.age;
        tt_store_lower(KEY_A, 1, 2, 0); // refreshed in place: now of this search
        tt_store_lower(KEY_B, 1, 2, 0);
        tt_store_lower(KEY_D, 1, 2, 0);
        // By depth alone a depth-2 entry would go; the depth-60 entry goes because its age was not
        // refreshed.
        tt_store_lower(KEY_E, 1, 3, 0);
        EXPECT_EQ(bucket()[2].lock, 0xe5u) << int(c.old_age) << " -> " << int(c.age);
        EXPECT_EQ(bucket()[2].age, c.age);
    }
}

TEST_F(TransTable, InPlaceUpdatesKeepTheOtherBound) {
    at(KEY_A);
    tt_store_upper(KEY_A, 6, -20);
    tt_store_lower(KEY_A, 0x345, 8, 15);
    // A reference into the table, so the checks further down see what later stores do to this
    // slot.
    const TransEntry& e = bucket()[0];
    EXPECT_EQ(e.flags, TT_LOWER | TT_UPPER);
    EXPECT_EQ(e.upper_depth, 6);
    EXPECT_EQ(e.upper_value, -20);
    EXPECT_EQ(e.lower_depth, 8);
    EXPECT_EQ(e.lower_value, 15);
    EXPECT_EQ(e.move, 0x345);

    // Slot 0 holds an unmarked upper bound, which this store may not overwrite even though 7 is
    // deeper than 6. It opens slot 1 instead, without a move.
    tt_store_upper_cut(7, -10); // no cut mark yet, but the upper bound exists
    EXPECT_TRUE(is_zero(bucket()[2]));
    EXPECT_EQ(bucket()[1].flags, TT_UPPER | TT_CUT_UPPER);
    EXPECT_EQ(bucket()[1].move, 0);

    tt_store_upper(KEY_A, 9, -5); // the first matching entry is deepened
    EXPECT_EQ(e.flags, TT_LOWER | TT_UPPER);
    EXPECT_EQ(e.upper_depth, 9);
    EXPECT_EQ(e.move, 0x345) << "an upper store keeps the move";
}

TEST_F(TransTable, TaggedStoresUpdateOnlyTheirOwnBounds) {
    at(KEY_A);
    tt_store_lower_all(0x222, 6, 30);
    // The entry has no upper bound yet, so the marked one joins it instead of taking a new slot.
    tt_store_upper_cut(5, 40);
    TransEntry& e = bucket()[0];
    EXPECT_EQ(e.flags, TT_LOWER | TT_ALL_LOWER | TT_UPPER | TT_CUT_UPPER);
    tt_store_lower_all(0, 8, 31); // an all node may store "no move"
    EXPECT_EQ(e.lower_depth, 8);
    EXPECT_EQ(e.move, 0);
    // Equal depth is enough to overwrite: 8 replaces 8. The plain store also drops the all-node
    // mark but leaves the upper bound and its cut mark alone.
    tt_store_lower(KEY_A, 0x111, 8, 32);
    EXPECT_EQ(e.flags, TT_LOWER | TT_UPPER | TT_CUT_UPPER);
    EXPECT_EQ(e.move, 0x111);
    tt_store_upper(KEY_A, 6, 41); // the plain upper store drops the cut mark
    EXPECT_EQ(e.flags, TT_LOWER | TT_UPPER);
    EXPECT_EQ(e.upper_value, 41);
    for (int i = 1; i < TT_BUCKET; ++i)
        EXPECT_TRUE(is_zero(bucket()[i]));
}

TEST_F(TransTable, LowerAllDoesNotOverwritePlainLower) {
    at(KEY_A);
    tt_store_lower(KEY_A, 0x111, 4, 10);
    // Deeper than the stored bound, 8 against 4, yet the missing TT_ALL_LOWER mark keeps it out of
    // slot 0. One position can therefore occupy several slots of a bucket.
    tt_store_lower_all(0x222, 8, 20);
    EXPECT_EQ(bucket()[0].flags, TT_LOWER);
    EXPECT_EQ(bucket()[0].lower_depth, 4);
    EXPECT_EQ(bucket()[0].move, 0x111);
    const TransEntry& fresh = bucket()[1];
    EXPECT_EQ(fresh.lock, 0xa1u);
    EXPECT_EQ(fresh.flags, TT_LOWER | TT_ALL_LOWER);
    EXPECT_EQ(fresh.lower_depth, 8);
    EXPECT_EQ(fresh.move, 0x222);
}

TEST_F(TransTable, ShallowerStoreDoesNotOverwriteDeeperBound) {
    tt_store_lower(KEY_A, 0x111, 8, 10);
    // One ply short of the stored depth, so the older bound stays and the new one goes to the next
    // empty slot.
    tt_store_lower(KEY_A, 0x222, 7, 20);
    EXPECT_EQ(bucket()[0].lower_depth, 8);
    EXPECT_EQ(bucket()[0].move, 0x111);
    EXPECT_EQ(bucket()[1].lower_depth, 7);
    EXPECT_EQ(bucket()[1].move, 0x222);
}

TEST_F(TransTable, PlainStoresLeaveExactEntriesAlone) {
    at(KEY_A);
    tt_store_exact(0x333, 10, 40);
    const TransEntry exact = bucket()[0];
    // Depth 12 exceeds the exact entry's 10, so it is the exact flag and not the depth that
    // protects slot 0.
    tt_store_upper(KEY_A, 12, 30);
    EXPECT_EQ(std::memcmp(&bucket()[0], &exact, sizeof exact), 0);
    EXPECT_EQ(bucket()[1].lock, 0xa1u) << "a second entry of the same position";
    EXPECT_EQ(bucket()[1].flags, TT_UPPER);
    EXPECT_EQ(bucket()[1].upper_value, 30);
    EXPECT_EQ(bucket()[1].move, 0);
    // The lower store passes over the exact entry and joins the upper one.
    tt_store_lower(KEY_A, 0x444, 12, 50);
    EXPECT_EQ(std::memcmp(&bucket()[0], &exact, sizeof exact), 0);
    EXPECT_EQ(bucket()[1].flags, TT_LOWER | TT_UPPER);
    EXPECT_EQ(bucket()[1].lower_depth, 12);
    EXPECT_EQ(bucket()[1].move, 0x444);
    EXPECT_TRUE(is_zero(bucket()[2]));
}

TEST_F(TransTable, ExactStoreOverwritesAndClearsLaterDuplicates) {
    tt_age = 5;
    TransEntry* b = bucket();
    // Mind the field order: after the age come upper depth, lower depth, move, lower value, upper
    // value. This entry has a lower bound of 20 at depth 10 and an upper bound of 30 at depth 6,
    // both within reach of a store at depth 12.
    b[0] = TransEntry{0xa1, TT_LOWER | TT_UPPER, 5, 6, 10, 0x111, 20, 30, 0};
    b[1] = TransEntry{0xb2, TT_LOWER, 5, 0, 3, 0x222, 1, 0, 0};
    b[2] = TransEntry{0xa1, TT_LOWER, 5, 0, 8, 0x333, 25, 0, 0};
    b[3] = TransEntry{0xa1, TT_UPPER, 5, 14, 0, 0, 0, 99, 0}; // deeper: stays
    at(KEY_A);
    tt_store_exact(0x8444, 12, 77);

    EXPECT_EQ(b[0].flags, TT_EXACT);
    EXPECT_EQ(b[0].lower_depth, 12);
    EXPECT_EQ(b[0].upper_depth, 12);
    EXPECT_EQ(b[0].lower_value, 77);
    EXPECT_EQ(b[0].upper_value, 77);
    EXPECT_EQ(b[0].move, 0x444);
    EXPECT_EQ(b[1].lock, 0xb2u);
    // Computed modulo 256: 5 - 128 = -123, stored as 133. The emptied slot thus lies half the age
    // range away from the current search.
    EXPECT_EQ(b[2].age, 133) << "tt_age - 128";
    // Age is the one field a cleared duplicate keeps nonzero; with it zeroed, the byte comparison
    // covers the rest.
    b[2].age = 0;
    EXPECT_TRUE(is_zero(b[2]));
    EXPECT_EQ(b[3].upper_depth, 14);

    const PvEntry& pv = pv_table[KEY_A & PV_TABLE_MASK];
    EXPECT_EQ(pv.key, KEY_A);
    EXPECT_EQ(pv.move, 0x444);
    EXPECT_EQ(pv.depth, 12);
    EXPECT_EQ(pv.score, 77);
    EXPECT_EQ(pv.age, 5);
}

TEST_F(TransTable, ExactStoreTooShallowForEveryCopyMakesANewEntry) {
    tt_store_lower(KEY_A, 0x111, 10, 5);
    at(KEY_A);
    // Depth 9 is below the stored 10, so the lower bound stays and the exact score takes slot 1.
    tt_store_exact(0x222, 9, 6);
    EXPECT_EQ(bucket()[0].lower_depth, 10);
    EXPECT_EQ(bucket()[1].lock, 0xa1u);
    EXPECT_EQ(bucket()[1].flags, TT_EXACT);
    EXPECT_EQ(bucket()[1].lower_depth, 9);
}

TEST_F(TransTable, PvTableUpdatesItsKeyWhateverTheDepth) {
    const uint64_t keys[] = {KEY_A, KEY_B, KEY_C, KEY_D};
    const int depths[] = {10, 4, 8, 4};
    for (int i = 0; i < 4; ++i) {
        at(keys[i]);
        pv_table_store(0x100 + i, depths[i], i);
    }
    PvEntry* b = pv_table + (KEY_A & PV_TABLE_MASK);
    at(KEY_C);
    // Unlike the transposition table, a matching key is overwritten even by a shallower result:
    // depth 2 replaces 8. That makes slot 2 the shallowest, ahead of the two entries at depth 4,
    // and so the one KEY_E takes next.
    pv_table_store(0x8999, 2, -3);
    EXPECT_EQ(b[2].depth, 2);
    EXPECT_EQ(b[2].move, 0x999);
    EXPECT_EQ(b[2].score, -3);
    at(KEY_E);
    pv_table_store(0x555, 9, 1);
    EXPECT_EQ(b[2].key, KEY_E) << "now the shallowest";
    EXPECT_EQ(b[1].key, KEY_B);
}

TEST_F(TransTable, AgeAdvancesAndWraps) {
    tt_age = 254;
    tt_next_age();
    EXPECT_EQ(tt_age, 255);
    tt_next_age();
    EXPECT_EQ(tt_age, 0);
}

TEST_F(TransTable, OutOfRangeValuesAndDepthsSaturate) {
    // Values are clamped, not truncated: 300 cut to 8 bits would read 44, and 40000 cut to 16 bits
    // would turn into -25536. The lower limit is -32767, so the range is symmetric.
    tt_store_lower(KEY_A, 1, 300, 40000);
    tt_store_upper(KEY_A, 300, -40000);
    EXPECT_EQ(bucket()[0].lower_depth, 255);
    EXPECT_EQ(bucket()[0].lower_value, 32767);
    EXPECT_EQ(bucket()[0].upper_depth, 255);
    EXPECT_EQ(bucket()[0].upper_value, -32767);
}

} // namespace
