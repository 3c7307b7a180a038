// The parallel search: the Threads option, a search with helpers beside the
// main thread and one without them afterwards, the sealed entries of the
// shared tables, the shared clearing of a block, the iterations each helper
// leaves out and those it leaves when the main thread overtakes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "board/hooks.h"
#include "board/make.h"
#include "board/position.h"
#include "board_fixture.h"
#include "movegen/perft.h"
#include "position_helpers.h"
#include "search/driver.h"
#include "search/search_state.h"
#include "search/threads.h"
#include "search/tt.h"
#include "search_root.h"
#include "uci/new_game.h"
#include "uci/options.h"
#include "uci/output.h"

namespace {

using board_fixture::move_code;
using helpers::output_of;

void set_threads_option(const std::string& value) {
    handle_setoption("setoption name Threads value " + value);
}

// Every case starts from two threads; a value out of 1 .. 256, or none, leaves them.
TEST(ThreadsOption, TakesAValueInItsRangeAndIgnoresTheRest) {
    const struct {
        const char* value;
        int threads;
    } cases[] = {
        {"4", 4},
        {"1", 1},
        {"+3", 3},
        {"0", 2},
        {"-4", 2},
        {"257", 2},
        {"100000000000", 2},
        {"99999999999999999999999", 2},
        {"four", 2},
        {"", 2},
        {" ", 2},
    };
    for (const auto& c : cases) {
        set_search_threads(2);
        EXPECT_EQ(output_of([&] { set_threads_option(c.value); }), "") << '"' << c.value << '"';
        EXPECT_EQ(search_threads(), c.threads) << '"' << c.value << '"';
    }
    set_search_threads(2);
    handle_setoption("setoption name threads value 4");
    EXPECT_EQ(search_threads(), 2) << "option names are case-sensitive";
    set_search_threads(1);
}

// The driver's searches to a fixed depth, the lines left out.
void stop_at_depth_limit(int finished_depth) {
    if (finished_depth == limits().depth_limit) stop_search();
}

class ThreadsSearch : public testing::Test {
  protected:
    void SetUp() override {
        saved_report_ = search_report();
        saved_poll_ = input_poll();
        search_report() = {stop_at_depth_limit, [](int) {}, [](Move, int) {},
                           [](int64_t, Score, Score, Score) {}, [] {}};
        limits() = SearchLimits{};
    }
    void TearDown() override {
        set_search_threads(1);
        tt_shared = false;
        search_report() = saved_report_;
        input_poll() = saved_poll_;
        limits() = SearchLimits{};
        output_of([] { new_game(true); });
    }

    // A search of fen to the depth from emptied tables, as after ucinewgame.
    static void search_afresh(const char* fen, int depth_in_plies) {
        output_of([] { new_game(true); });
        helpers::set_fen(fen);
        limits().depth_limit = depth_in_plies;
        search_go();
    }

    static bool is_legal_here(Move move) {
        for (const DivideEntry& e : divide(1))
            if ((e.move & MOVE_MASK) == (move & MOVE_MASK)) return true;
        return false;
    }

  private:
    SearchReport saved_report_;
    InputPoll saved_poll_;
};

struct SearchResult {
    uint64_t main_nodes = 0;
    uint64_t all_nodes = 0;
    Move best_move = 0;
};

SearchResult result_of_search() {
    return {total_nodes(), search_nodes(), search_state().best_move};
}

// Kiwipete, the middlegame of many captures, checks and castlings.
constexpr const char* KIWIPETE =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
// A rook ending, Black to move.
constexpr const char* ROOK_ENDING = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 0 1";

// One thread searches exactly as if helpers had never run: after a search
// with four threads and emptied tables, the same nodes and the same move.
TEST_F(ThreadsSearch, OneThreadAfterFourSearchesAsBefore) {
    for (const char* fen : {KIWIPETE, ROOK_ENDING}) {
        set_threads_option("1");
        search_afresh(fen, 8);
        const SearchResult before = result_of_search();
        EXPECT_EQ(before.all_nodes, before.main_nodes) << fen << ": one thread counts alone";
        ASSERT_TRUE(is_legal_here(before.best_move)) << fen;

        set_threads_option("4");
        ASSERT_EQ(search_threads(), 4);
        search_afresh(fen, 8);
        const SearchResult threaded = result_of_search();
        EXPECT_GT(threaded.all_nodes, threaded.main_nodes) << fen << ": the helpers' nodes count";
        EXPECT_TRUE(is_legal_here(threaded.best_move)) << fen;
        EXPECT_EQ(search_state().depth_reached, 8 * ONE_PLY) << fen;

        set_threads_option("1");
        search_afresh(fen, 8);
        const SearchResult after = result_of_search();
        EXPECT_EQ(after.main_nodes, before.main_nodes) << fen;
        EXPECT_EQ(after.all_nodes, before.all_nodes) << fen;
        EXPECT_EQ(after.best_move, before.best_move) << fen;
        EXPECT_FALSE(tt_shared) << fen;
    }
}

// Keys that share one bucket and differ in their lock.
constexpr uint64_t BUCKET_BITS = 0x5678c4;
constexpr uint64_t key_with_lock(uint32_t lock) { return uint64_t(lock) << 32 | BUCKET_BITS; }
constexpr uint64_t KEY_A = key_with_lock(0x1a1);
constexpr uint64_t KEY_B = key_with_lock(0x2b2);

// The first eight bytes of one entry and the last eight of another: what a
// reader meets when two threads write the entry at once.
template <class Entry>
Entry torn(const Entry& first, const Entry& second) {
    Entry e;
    std::memcpy(&e, &first, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&e) + 8,
                reinterpret_cast<const unsigned char*>(&second) + 8, sizeof e - 8);
    return e;
}

template <class Entry>
bool same_bytes(const Entry& a, const Entry& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Threads share the tables while one lives.
struct SharedTables {
    SharedTables() { tt_shared = true; }
    ~SharedTables() {
        tt_shared = false;
        tt_clear();
    }
    SharedTables(const SharedTables&) = delete;
    SharedTables& operator=(const SharedTables&) = delete;
};

class ThreadsSharedTable : public testing::Test {
  protected:
    void SetUp() override {
        saved_state_ = position().ply_state;
        position().ply_state = &ply_stack()[ROOT_RECORD];
        saved_key_ = current().hash_key;
        tt_clear();
        tt_next_age();
        tt_shared = true;
    }
    void TearDown() override {
        tt_shared = false;
        current().hash_key = saved_key_;
        position().ply_state = saved_state_;
        tt_clear();
    }
    static TransEntry* bucket() { return tt_bucket(BUCKET_BITS); }
    static void at(uint64_t key) { current().hash_key = key; }

    // The entries of key that a probe sees.
    static std::vector<TransEntry> entries_seen(uint64_t key) {
        std::vector<TransEntry> seen;
        tt_walk(key, [&](const TransEntry& e) {
            seen.push_back(e);
            return false;
        });
        return seen;
    }

    // An entry of KEY_A in the first slot, torn between two stores of it.
    // With lower the entry holds a lower bound only, else an upper bound only.
    static TransEntry tear_first_slot(bool lower) {
        if (lower)
            tt_store_lower(KEY_A, move_code("e2e4"), 6, 30);
        else
            tt_store_upper(KEY_A, 6, 30);
        const TransEntry first = bucket()[0];
        if (lower)
            tt_store_lower(KEY_A, move_code("d2d4"), 7, -45);
        else
            tt_store_upper(KEY_A, 7, -45);
        const TransEntry second = bucket()[0];
        const TransEntry t = torn(first, second);
        table_store(bucket()[0], t);
        return t;
    }

  private:
    PlyState* saved_state_ = nullptr;
    uint64_t saved_key_ = 0;
};

// Changing the thread count keeps what the table holds: an entry stored by
// one thread is sealed for several and found by their probes, and back with
// one thread its check is dropped and it is found still.
TEST(ThreadsOption, ChangingTheCountKeepsWhatTheTableHolds) {
    tt_clear();
    tt_next_age(); // a table a search has used
    tt_store_lower(KEY_A, move_code("e2e4"), 6, 30);
    auto lower_depth_seen = [] {
        int depth = -1;
        tt_walk(KEY_A, [&](const TransEntry& e) {
            depth = e.lower_depth;
            return true;
        });
        return depth;
    };
    const TransEntry* slot = tt_bucket(BUCKET_BITS);
    ASSERT_EQ(slot->spare, 0);
    set_search_threads(4);
    EXPECT_TRUE(tt_shared);
    EXPECT_EQ(slot->spare, entry_check(*slot));
    EXPECT_EQ(lower_depth_seen(), 6);
    set_search_threads(1);
    EXPECT_FALSE(tt_shared);
    EXPECT_EQ(slot->spare, 0);
    EXPECT_EQ(lower_depth_seen(), 6);
    tt_clear();
}

TEST_F(ThreadsSharedTable, ASealedEntryIsFoundWhole) {
    tt_store_upper(KEY_A, 5, 12);
    tt_store_lower(KEY_A, move_code("g1f3"), 9, -20);
    const TransEntry& stored = bucket()[0];
    EXPECT_EQ(stored.spare, entry_check(stored));
    const std::vector<TransEntry> seen = entries_seen(KEY_A);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].upper_depth, 5);
    EXPECT_EQ(seen[0].upper_value, 12);
    EXPECT_EQ(seen[0].lower_depth, 9);
    EXPECT_EQ(seen[0].lower_value, -20);
    EXPECT_EQ(seen[0].move, move_code("g1f3"));
    EXPECT_TRUE(entries_seen(KEY_B).empty());
}

TEST_F(ThreadsSharedTable, AProbePassesOverATornEntry) {
    for (bool lower : {true, false}) {
        tt_clear();
        tt_next_age();
        const TransEntry t = tear_first_slot(lower);
        ASSERT_EQ(t.lock, tt_lock(KEY_A));
        EXPECT_TRUE(entries_seen(KEY_A).empty()) << "lower " << lower;
        // The search's own probe: neither an answer nor a hash move.
        at(KEY_A);
        Move slot = 0;
        const ProbeResult r = tt_probe<PROBE_NAMES_MOVE | PROBE_REFRESH_AGE>(
            KEY_A, [](const TransEntry&) { return Bound::Lower; }, slot);
        EXPECT_FALSE(r.ends) << "lower " << lower;
        EXPECT_EQ(r.hash_move, 0u) << "lower " << lower;
        EXPECT_EQ(slot, 0u) << "lower " << lower;
        EXPECT_TRUE(same_bytes(bucket()[0], t)) << "lower " << lower << ": the probe wrote it";
    }
}

// A store would update the key's entry in place, keeping its other bound; a
// torn entry is no entry of the key: the bound goes to a fresh entry alone.
TEST_F(ThreadsSharedTable, AStoreTreatsATornEntryAsAnotherKeys) {
    const struct {
        const char* store;
        bool torn_holds_lower; // the bound the store keeps in place
        void (*write)();
    } cases[] = {
        {"upper", true, [] { tt_store_upper(KEY_A, 10, 5); }},
        {"upper of a cut node", true, [] { tt_store_upper_cut(10, 5); }},
        {"lower", false, [] { tt_store_lower(KEY_A, move_code("c2c4"), 10, 5); }},
        {"lower of an all node", false, [] { tt_store_lower_all(move_code("c2c4"), 10, 5); }},
    };
    for (const auto& c : cases) {
        tt_clear();
        tt_next_age();
        at(KEY_A);
        const TransEntry t = tear_first_slot(c.torn_holds_lower);
        c.write();
        EXPECT_TRUE(same_bytes(bucket()[0], t)) << c.store;
        const std::vector<TransEntry> seen = entries_seen(KEY_A);
        ASSERT_EQ(seen.size(), 1u) << c.store;
        EXPECT_EQ(c.torn_holds_lower ? seen[0].upper_depth : seen[0].lower_depth, 10) << c.store;
        EXPECT_EQ(c.torn_holds_lower ? seen[0].lower_depth : seen[0].upper_depth, 0)
            << c.store << ": a bound of the torn entry was kept";
    }
}

// An exact store empties the shallower copies of its key after the one it
// writes; a torn entry is not one of them.
TEST_F(ThreadsSharedTable, AnExactStoreLeavesATornEntryAlone) {
    tt_store_lower(KEY_B, move_code("a2a3"), 20, 0); // the first slot: another key
    tt_store_lower(KEY_A, move_code("e2e4"), 4, 30); // the second: the key, shallow
    const TransEntry second = bucket()[1];
    // The third: torn between an earlier store of the key, three deep, and the second.
    TransEntry earlier = second;
    earlier.lower_depth = 3;
    earlier.spare = entry_check(earlier);
    const TransEntry t = torn(earlier, second);
    table_store(bucket()[2], t);
    ASSERT_FALSE(tt_intact(t));
    at(KEY_A);
    tt_store_exact(move_code("d2d4"), 12, 40);
    EXPECT_EQ(bucket()[1].flags, TT_EXACT);
    EXPECT_EQ(bucket()[1].lower_depth, 12);
    EXPECT_TRUE(same_bytes(bucket()[2], t));
}

// With one thread nothing is sealed and nothing is checked: an entry whose
// halves come from two stores of its key is taken as it stands.
TEST_F(ThreadsSharedTable, WithOneThreadNothingIsSealedOrChecked) {
    tt_shared = false;
    tt_store_upper(KEY_A, 5, 12);
    tt_store_lower(KEY_A, move_code("g1f3"), 9, -20);
    EXPECT_EQ(bucket()[0].spare, 0);
    const TransEntry first = bucket()[0];
    tt_store_lower(KEY_A, move_code("b1c3"), 11, 35);
    EXPECT_EQ(bucket()[0].spare, 0);
    table_store(bucket()[0], torn(first, bucket()[0]));
    const std::vector<TransEntry> seen = entries_seen(KEY_A);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].lower_depth, 9);
    EXPECT_EQ(seen[0].move, move_code("b1c3"));
    at(KEY_A);
    tt_store_exact(move_code("e2e4"), 3, 0);
    const PvEntry* pv = pv_table + (KEY_A & PV_TABLE_MASK);
    EXPECT_TRUE(std::any_of(pv, pv + TT_BUCKET, [](const PvEntry& e) { return e.key == KEY_A; }))
        << "the key stored plain";
}

// The pv table of one key: sealed while threads share it, a torn entry
// names no key.
TEST_F(ThreadsSharedTable, APvEntryIsSealedWithItsOtherHalf) {
    at(KEY_A);
    pv_table_store(move_code("e2e4"), 9, 25);
    const PvEntry* bucket_a = pv_table + (KEY_A & PV_TABLE_MASK);
    const PvEntry sealed = table_load(bucket_a[0]);
    EXPECT_NE(sealed.key, KEY_A);
    EXPECT_EQ(pv_entry_key(sealed), KEY_A);
    EXPECT_EQ(sealed.move, move_code("e2e4"));
    pv_table_store(move_code("d2d4"), 11, -5);
    const PvEntry again = table_load(bucket_a[0]);
    EXPECT_EQ(pv_entry_key(again), KEY_A) << "updated in its own slot";
    EXPECT_EQ(again.move, move_code("d2d4"));
    EXPECT_NE(pv_entry_key(torn(sealed, again)), KEY_A);
    EXPECT_NE(pv_entry_key(torn(again, sealed)), KEY_A);
}

// The line of an info line is read back from the pv table, move by move; it
// ends at an entry torn between two stores.
TEST(ThreadsSharedPvTable, ThePrincipalVariationEndsAtATornEntry) {
    search_root::set_root(board_fixture::START_FEN);
    const SharedTables shared;
    const Move line[] = {move_code("e2e4"), move_code("e7e5"), move_code("g1f3")};
    for (Move m : line) {
        tt_store_exact(m, 10, 0);
        play_move(m);
    }
    for (int i = 2; i >= 0; --i)
        take_back_move(line[i]);
    search_state().best_move = line[0];
    search_state().depth_reached = 20;
    auto pv_text = [] {
        const std::string text = output_of([] { print_pv_info(0, -100, 15, 100); });
        const size_t at_pv = text.find(" pv ");
        return at_pv == std::string::npos ? text : text.substr(at_pv + 4);
    };
    EXPECT_EQ(pv_text(), "e2e4 e7e5 g1f3\n");

    // The reply's entry, torn between its store and another of the same position.
    play_move(line[0]);
    const uint64_t key = current().hash_key;
    PvEntry* b = pv_table + (key & PV_TABLE_MASK);
    int slot = 0;
    while (slot < TT_BUCKET && pv_entry_key(b[slot]) != key)
        ++slot;
    ASSERT_LT(slot, TT_BUCKET);
    const PvEntry first = b[slot];
    pv_table_store(move_code("c7c5"), 10, 0);
    const PvEntry second = b[slot];
    ASSERT_EQ(pv_entry_key(second), key);
    table_store(b[slot], torn(first, second));
    take_back_move(line[0]);
    EXPECT_EQ(pv_text(), "e2e4\n");
}

// The block is cleared to its last byte, and not one byte beyond it.
TEST(ThreadsClear, ZeroesEveryByteOfAnOddBlock) {
    constexpr size_t MIB = size_t(1) << 20;
    constexpr size_t GUARD = 67;
    const struct {
        int threads;
        size_t bytes;
    } cases[] = {
        {1, 64 * MIB + 13},
        {3, 64 * MIB + 13},
        {8, 64 * MIB + 13},
        {3, 64 * MIB - 1},
    };
    for (const auto& c : cases) {
        set_search_threads(c.threads);
        ASSERT_EQ(search_threads(), c.threads);
        std::vector<unsigned char> memory(c.bytes + 2 * GUARD, 0xff);
        clear_in_parallel(memory.data() + GUARD, c.bytes);
        const auto first = memory.begin() + GUARD;
        const auto left = std::find_if(first, first + std::ptrdiff_t(c.bytes),
                                       [](unsigned char b) { return b != 0; });
        EXPECT_EQ(left - first, std::ptrdiff_t(c.bytes))
            << c.threads << " threads, " << c.bytes << " bytes: the first byte left";
        EXPECT_TRUE(std::all_of(memory.begin(), first, [](unsigned char b) { return b == 0xff; }))
            << c.threads << " threads: before the block";
        EXPECT_TRUE(std::all_of(first + std::ptrdiff_t(c.bytes), memory.end(),
                                [](unsigned char b) { return b == 0xff; }))
            << c.threads << " threads: after the block";
    }
    set_search_threads(1);
}

// What f() gives on the thread of that index.
template <class F>
auto as_thread(int thread, F f) {
    const int saved = search_thread_index();
    search_thread_index() = thread;
    const auto result = f();
    search_thread_index() = saved;
    return result;
}

// The iterations thread searches ('x') or leaves out ('.'), of those from
// first to last plies, as it comes to them.
std::string iterations_of(int thread, int first, int last) {
    return as_thread(thread, [&] {
        std::string pattern;
        for (int depth = first * ONE_PLY; depth <= last * ONE_PLY; depth += ONE_PLY)
            pattern += skips_iteration(depth) ? '.' : 'x';
        return pattern;
    });
}

// The iteration thread takes next, from depth plies on.
int next_iteration(int thread, int plies) {
    return as_thread(thread, [&] {
        while (skips_iteration(plies * ONE_PLY))
            ++plies;
        return plies;
    });
}

TEST(ThreadsIterations, TheMainThreadSearchesEveryDepth) {
    set_search_threads(4);
    wait_for_helpers();
    EXPECT_EQ(iterations_of(0, 1, 250), std::string(250, 'x'));
    set_search_threads(1);
}

// Half the threads (rounded up) search the main thread's depth, the others
// the next one; with one thread, nothing is left out.
TEST(ThreadsIterations, HalfTheThreadsGoAhead) {
    const struct {
        int threads;
        int expected[8]; // the iteration each thread takes, the main thread's first
    } cases[] = {
        {1, {10}},
        {2, {10, 11}},
        {3, {10, 10, 11}},
        {4, {10, 10, 11, 11}},
        {5, {10, 10, 10, 11, 11}},
        {8, {10, 10, 10, 10, 11, 11, 11, 11}},
    };
    for (const auto& c : cases) {
        set_search_threads(c.threads);
        wait_for_helpers();
        // Every thread has come to depth 10 at the same time.
        for (int thread = 0; thread < c.threads; ++thread)
            EXPECT_EQ(next_iteration(thread, 10), c.expected[thread])
                << c.threads << " threads, thread " << thread;
    }
    set_search_threads(1);
}

// A helper never searches an iteration the main thread has finished, but
// always the first, and a helper done with its iteration takes the first
// depth with room.
TEST(ThreadsIterations, HelpersMoveOnFromFinishedIterations) {
    set_search_threads(4);
    wait_for_helpers();
    EXPECT_EQ(iterations_of(1, 1, 1), "x");
    EXPECT_EQ(iterations_of(2, 1, 1), "x");
    EXPECT_EQ(next_iteration(0, 8), 8);
    main_iteration_finished(8 * ONE_PLY);
    EXPECT_EQ(next_iteration(0, 9), 9);
    EXPECT_EQ(next_iteration(1, 5), 9);  // 5 to 8 are finished
    EXPECT_EQ(next_iteration(2, 9), 10); // 9 has two threads of four
    EXPECT_EQ(next_iteration(3, 9), 10);
    EXPECT_EQ(next_iteration(2, 11), 11); // done with 10
    EXPECT_EQ(next_iteration(3, 11), 11);
    EXPECT_EQ(next_iteration(1, 10), 10); // 10 has room again
    wait_for_helpers();
    set_search_threads(1);
}

// A helper's iteration is overtaken once the main thread has finished that
// depth or a deeper one, never before, and never the first iteration.
TEST(ThreadsIterations, AHelperIsOvertakenWhenTheMainThreadFinishesItsDepth) {
    const struct {
        int helper_on;     // plies; 0: no iteration taken yet
        int main_finished; // plies; 0: none yet
        bool overtaken;
    } cases[] = {
        {0, 0, false}, {0, 6, false}, {1, 1, false}, {1, 4, false}, {5, 0, false},
        {5, 4, false}, {5, 5, true},  {5, 7, true},  {2, 2, true},
    };
    for (const auto& c : cases) {
        set_search_threads(4);
        wait_for_helpers(); // no thread on an iteration, none finished
        if (c.helper_on > 0) {
            ASSERT_EQ(next_iteration(1, c.helper_on), c.helper_on);
        }
        if (c.main_finished > 0) main_iteration_finished(c.main_finished * ONE_PLY);
        EXPECT_EQ(as_thread(1, [] { return iteration_overtaken(); }), c.overtaken)
            << "helper on " << c.helper_on << ", main thread finished " << c.main_finished;
    }
    wait_for_helpers();
    set_search_threads(1);
}

} // namespace
