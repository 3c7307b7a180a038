/*
 * Checks which setoption lines change the engine's global settings, and what the uci command
 * resets and prints. The table-driven tests put the globals into a known state for each row, pass
 * the row's text to handle_setoption, then compare the globals with the expected result. A refused
 * line is expected to leave its setting alone, so a row's starting value matters as much as its
 * text. Settings and hash tables are shared by the whole process, which is why the fixture and the
 * loops set them afresh instead of relying on what ran before.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/position.h"
#include "eval/evaluate.h"
#include "position_helpers.h"
#include "search/tt.h"
#include "uci/options.h"
#include "uci/time_manager.h"

using helpers::output_of;
using helpers::placement_text;

namespace {

// Entries of the transposition table as the mask tells them.
uint64_t table_entries() { return tt_mask + TT_BUCKET; }
// A megabyte over 65536 gives 16 bytes per entry, so a 64 MB table must report 4194304 entries. If
// the size of an entry changes, this number has to change with it.
constexpr uint64_t ENTRIES_PER_MB = 65536;

// Ponder and its policy are set before each test, while the hash size, MultiPV and the move
// reserve are put back afterwards. TearDown also runs after a failed assertion, so a test that
// stops early does not hand a small table or a changed reserve to the next one.
struct OptionsTest : testing::Test {
    void SetUp() override {
        ponder_enabled = false;
        ponderhit_policy = SOMETIMES;
    }
    void TearDown() override {
        set_hash_size(128);
        multipv = 1;
        move_overhead_us = MOVE_RESERVE_US;
    }
};

} // namespace

TEST_F(OptionsTest, PonderValuesAreCaseSensitive) {
    struct Case {
        const char* line;
        bool before, after;
    };
    // The first six rows start from the opposite of the expected value, so they pass only if the
    // line really writes the setting. The other six must not switch it on: value and name are
    // compared exactly, and a trailing space, a doubled space inside the line, a missing value or
    // swapped keywords are enough to miss.
    const Case cases[] = {
        {"setoption name Ponder value true", false, true},
        {"setoption name Ponder value yes", false, true},
        {"setoption name Ponder value 1", false, true},
        {"setoption name Ponder value false", true, false},
        {"setoption name Ponder value no", true, false},
        {"setoption name Ponder value 0", true, false},
        {"setoption name Ponder value TRUE", false, false},
        {"setoption name Ponder value true ", false, false},
        {"setoption name ponder value true", false, false},
        {"setoption name Ponder  value true", false, false},
        {"setoption name Ponder", false, false},
        {"setoption value true name Ponder", false, false},
    };
    for (const Case& c : cases) {
        ponder_enabled = c.before;
        // Accepted or refused, the line must print nothing.
        EXPECT_EQ(output_of([&] { handle_setoption(c.line); }), "") << c.line;
        EXPECT_EQ(ponder_enabled, c.after) << c.line;
    }
}

TEST_F(OptionsTest, MoveOnPonderhit) {
    struct Case {
        const char* value;
        int policy;
    };
    // The last three values expect the policy set just before the call: a lower-case name, an
    // empty value and a trailing space match none of the three choices.
    const Case cases[] = {{"Never", NEVER},      {"Sometimes", SOMETIMES}, {"Always", ALWAYS},
                          {"always", SOMETIMES}, {"", SOMETIMES},          {"Never ", SOMETIMES}};
    for (const Case& c : cases) {
        ponderhit_policy = SOMETIMES;
        handle_setoption(std::string("setoption name Move on Ponderhit value ") + c.value);
        EXPECT_EQ(ponderhit_policy, c.policy) << c.value;
    }
}

TEST_F(OptionsTest, HashSizeWithinItsRangeOnly) {
    struct Case {
        const char* value;
        uint64_t megabytes; // of the table afterwards, starting from 128
    };
    // Sizes are rounded down to a power of two, so 100 gives 64. Leading spaces and text after the
    // digits are tolerated, but 3 and 20000 fall outside 4 to 16384 and are refused, not clamped.
    // 4294967360 is 2^32 + 64: cut to 32 bits it would pass as 64, so the range has to be tested
    // on the wider number.
    const Case cases[] = {
        {"64", 64},
        {"4", 4},
        {"100", 64},
        {" 16", 16},
        {"64abc", 64},
        {"3", 128},
        {"20000", 128},
        {"0", 128},
        {"-64", 128},
        {"abc", 128},
        {"99999999999999999999999999", 128},
        {"4294967360", 128},
    };
    for (const Case& c : cases) {
        set_hash_size(128);
        handle_setoption(std::string("setoption name Hash value ") + c.value);
        tt_take_resized(true);
        EXPECT_EQ(table_entries(), c.megabytes * ENTRIES_PER_MB) << c.value;
    }
    set_hash_size(128);
    // Without the word "value" the number is not taken; had it been, the table would have half as
    // many entries.
    handle_setoption("setoption name Hash 64");
    EXPECT_EQ(table_entries(), 128 * ENTRIES_PER_MB);
}

TEST_F(OptionsTest, UciResetsPonderAndPolicyAndPrintsTheBuildsLines) {
    // Both settings start away from their defaults, so the checks below show that handle_uci
    // itself resets them.
    ponder_enabled = true;
    ponderhit_policy = ALWAYS;
    std::string lines = output_of(handle_uci);
    EXPECT_FALSE(ponder_enabled);
    EXPECT_EQ(ponderhit_policy, SOMETIMES);
    EXPECT_GT(cpu_count, 0);
    // The text is compared whole, so the order of the lines counts too. The option lines are the
    // same for both builds and only the id lines differ; a new or changed option must therefore be
    // edited in both strings.
    if constexpr (is_32bit_build)
        EXPECT_EQ(lines, "id name Quendrel 0.09 w32\n"
                         "id author Brasnovar, Kelmisto, Tavrino\n"
                         "id date 92th and 93rd year from Revolution\n"
                         "id dedication To Merrowan\n"
                         "option name Hash type spin default 128 min 4 max 16384\n"
                         "option name Ponder type check default false\n"
                         "option name Move on Ponderhit type combo var Never var Sometimes var "
                         "Always default Sometimes\n"
                         "option name Move Overhead type spin default 50 min 0 max 5000\n"
                         "option name MultiPV type spin default 1 min 1 max 256\n"
                         "option name Clear Hash type button\n"
                         "option name Threads type spin default 1 min 1 max 256\n"
                         "option name UCI_Chess960 type check default false\n"
                         "uciok\n");
    else
        EXPECT_EQ(lines, "id name Quendrel 09Ve x64 SSE4.2\n"
                         "id author Brasnovar, Kelmisto, Tavrino\n"
                         "option name Hash type spin default 128 min 4 max 16384\n"
                         "option name Ponder type check default false\n"
                         "option name Move on Ponderhit type combo var Never var Sometimes var "
                         "Always default Sometimes\n"
                         "option name Move Overhead type spin default 50 min 0 max 5000\n"
                         "option name MultiPV type spin default 1 min 1 max 256\n"
                         "option name Clear Hash type button\n"
                         "option name Threads type spin default 1 min 1 max 256\n"
                         "option name UCI_Chess960 type check default false\n"
                         "uciok\n");
}

// Each line starts from MultiPV 2 and a Move Overhead of 100 ms; a value out
// of its range, or no number, leaves the option as it was.
TEST_F(OptionsTest, MultiPvAndMoveOverheadWithinTheirRangesOnly) {
    // Every row checks both settings, so a line for one that disturbs the other fails as well. The
    // option is given in milliseconds and kept in microseconds: 5000 becomes 5000000. 4294967299
    // is 2^32 + 3 and 4294967346 is 2^32 + 50, which would look valid if cut to 32 bits.
    const struct {
        const char* line;
        int multipv;
        int64_t overhead_us;
    } cases[] = {
        {"setoption name MultiPV value 1", 1, 100000},
        {"setoption name MultiPV value 256", 256, 100000},
        {"setoption name MultiPV value 0", 2, 100000},
        {"setoption name MultiPV value 257", 2, 100000},
        {"setoption name MultiPV value -3", 2, 100000},
        {"setoption name MultiPV value many", 2, 100000},
        {"setoption name MultiPV value 4294967299", 2, 100000},
        {"setoption name MultiPV value 99999999999999999999", 2, 100000},
        {"setoption name multipv value 3", 2, 100000},
        {"setoption name Move Overhead value 0", 2, 0},
        {"setoption name Move Overhead value 5000", 2, 5000000},
        {"setoption name Move Overhead value 5001", 2, 100000},
        {"setoption name Move Overhead value -1", 2, 100000},
        {"setoption name Move Overhead value 4294967346", 2, 100000},
        {"setoption name Move Overhead", 2, 100000},
    };
    for (const auto& c : cases) {
        multipv = 2;
        move_overhead_us = 100000;
        EXPECT_EQ(output_of([&] { handle_setoption(c.line); }), "") << c.line;
        EXPECT_EQ(multipv, c.multipv) << c.line;
        EXPECT_EQ(move_overhead_us, c.overhead_us) << c.line;
    }
}

// A value without a number is no value. Fails today for Move Overhead:
// read_spin takes parse_integer's 0 for "x" or "" as a number, and 0 is
// within that option's range, so the reserve drops to nothing.
TEST_F(OptionsTest, AValueWithoutANumberLeavesASpinOptionAsItIs) {
    for (const char* value : {"x", "", "abc", " ", "-"}) {
        multipv = 2;
        move_overhead_us = 100000;
        set_hash_size(8);
        for (const char* name : {"MultiPV", "Move Overhead", "Hash"})
            handle_setoption(std::string("setoption name ") + name + " value " + value);
        EXPECT_EQ(multipv, 2) << '"' << value << '"';
        EXPECT_EQ(move_overhead_us, 100000) << '"' << value << '"';
        EXPECT_EQ(table_entries(), 8 * ENTRIES_PER_MB) << '"' << value << '"';
    }
}

// The button empties the tables ucinewgame empties and leaves the game where
// it stands.
TEST_F(OptionsTest, ClearHashEmptiesTheTablesAndKeepsThePosition) {
    // Spaces before the name and blanks after it are accepted, but the name itself must match in
    // full and in case: neither a shorter nor a longer word may trigger the button.
    const struct {
        const char* line;
        bool clears;
    } cases[] = {
        {"setoption name Clear Hash", true},   {"setoption name Clear Hash \t ", true},
        {"setoption name   Clear Hash", true}, {"setoption name Clear", false},
        {"setoption name clear hash", false},  {"setoption name Clear Hashes", false},
    };
    for (const auto& c : cases) {
        // A position other than the starting one, with Black to move, so that a button which also
        // restarted the game would be noticed.
        helpers::set_fen("4k3/8/8/8/8/8/3P4/4K3 b - - 0 1");
        // One mark goes into each of five tables. Clearing returns the history entry to
        // HISTORY_RESET and the other four to zero.
        history_table()[W_KNIGHT][F3] = 5;
        gain_table()[W_KNIGHT][0x1ff] = 7;
        eval_cache()[5] = 99;
        trans_table[8].lock = 123;
        pv_table[8].key = 123;
        EXPECT_EQ(output_of([&] { handle_setoption(c.line); }), "") << c.line;
        EXPECT_EQ(history_table()[W_KNIGHT][F3], c.clears ? HISTORY_RESET : 5) << c.line;
        EXPECT_EQ(gain_table()[W_KNIGHT][0x1ff], c.clears ? 0 : 7) << c.line;
        EXPECT_EQ(eval_cache()[5], c.clears ? 0u : 99u) << c.line;
        EXPECT_EQ(trans_table[8].lock, c.clears ? 0u : 123u) << c.line;
        EXPECT_EQ(pv_table[8].key, c.clears ? 0u : 123u) << c.line;
        EXPECT_EQ(placement_text(), "4k3/8/8/8/8/8/3P4/4K3") << c.line;
        EXPECT_FALSE(position().white_to_move) << c.line;
    }
    // The last row does not clear, so its marks are still in both tables; they are removed by hand
    // to keep later tests from meeting them.
    trans_table[8].lock = 0;
    pv_table[8].key = 0;
}
