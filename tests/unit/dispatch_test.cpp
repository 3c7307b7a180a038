/*
 * Feeds command lines to dispatch_command and checks the text printed, the position and the global
 * state left behind. With search_state().searching set, a command that ends the search does so by
 * throwing SearchAbandoned, which abandons turns into a bool; with the flag clear, the same
 * dispatcher sets up positions and answers go. The state is global and outlives a test, so the
 * fixture sets flags before and after each of its tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/position.h"
#include "platform/platform.h"
#include "position_helpers.h"
#include "search/search_state.h"
#include "search/tt.h"
#include "uci/command_loop.h"
#include "uci/fen.h"
#include "uci/new_game.h"
#include "uci/options.h"
#include "uci/setup_position.h"

using helpers::output_of;
using helpers::placement_text;

namespace {

// A search in progress, as the input poll sees it.
struct DuringSearch : testing::Test {
    void SetUp() override {
        helpers::set_fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
        // Off at the start, so that a setoption acted on during the search would show up as true.
        ponder_enabled = false;
        ponderhit_policy = SOMETIMES;
        search_state().easy_move = false;
        limits().pondering = true;
        search_state().searching = true;
    }
    void TearDown() override {
        search_state().searching = false;
        limits().pondering = false;
        search_state().easy_move = false;
        ponderhit_policy = SOMETIMES;
    }
};

bool abandons(const char* line) {
    try {
        dispatch_command(line);
    } catch (const SearchAbandoned&) {
        return true;
    }
    return false;
}

} // namespace

TEST_F(DuringSearch, OnlyTheFiveCommandsAreActedOn) {
    EXPECT_EQ(output_of([] { dispatch_command("isready"); }), "readyok\n");
    // Each of these lines must be silent and also without effect: the checks after the loop would
    // see the setoption in ponder_enabled and either position command in the placement.
    for (const char* line : {"uci", "setoption name Ponder value true", "position startpos",
                             "position fen 8/8/8/8/8/8/8/8 w - - 0 1", "go depth 1", "debug"})
        EXPECT_EQ(output_of([&] { dispatch_command(line); }), "") << line;
    EXPECT_FALSE(ponder_enabled);
    EXPECT_EQ(placement_text(), "4k3/8/8/8/8/8/8/4K3");
    EXPECT_TRUE(abandons("stop"));
    // ucinewgame only stops the search: the position stays.
    EXPECT_TRUE(abandons("ucinewgame"));
    EXPECT_EQ(placement_text(), "4k3/8/8/8/8/8/8/4K3");
}

TEST_F(DuringSearch, PonderhitByPolicy) {
    ponderhit_policy = ALWAYS;
    EXPECT_TRUE(abandons("ponderhit"));
    // The flag must be cleared before the exception leaves the dispatcher, or it would still read
    // true here.
    EXPECT_FALSE(limits().pondering);

    // Under this policy easy_move decides: while it is false, as SetUp left it, the search goes
    // on; once true, the same command abandons it.
    ponderhit_policy = SOMETIMES;
    limits().pondering = true;
    EXPECT_FALSE(abandons("ponderhit"));
    EXPECT_FALSE(limits().pondering);
    search_state().easy_move = true;
    EXPECT_TRUE(abandons("ponderhit"));

    // Never: the limits count from the ponderhit, less 10 ms.
    ponderhit_policy = NEVER;
    search_state().clock_start_us = 0;
    int64_t before = now_us();
    EXPECT_FALSE(abandons("ponderhit"));
    // The new start must lie between two clock readings, each less 10000 us. If before is 500000
    // and the command reads 500020, the start becomes 490020, not below 490000. easy_move is still
    // true from the step above, yet the search goes on.
    EXPECT_GE(search_state().clock_start_us, before - 10000);
    EXPECT_LE(search_state().clock_start_us, now_us() - 10000);

    // No uci command yet: only pondering ends.
    ponderhit_policy = PONDERHIT_UNSET;
    limits().pondering = true;
    search_state().clock_start_us = 5;
    EXPECT_FALSE(abandons("ponderhit"));
    EXPECT_FALSE(limits().pondering);
    EXPECT_EQ(search_state().clock_start_us, 5);
}

TEST_F(DuringSearch, QuitEndsTheProcessWithoutOutput) {
    // The exit happens in a child process that EXPECT_EXIT starts, so the test program itself goes
    // on.
    EXPECT_EXIT(dispatch_command("quit"), testing::ExitedWithCode(0), "");
}

TEST(Dispatch, IdleCommands) {
    search_state().searching = false;
    // Outside a search stop and ponderhit do nothing visible.
    EXPECT_EQ(output_of([] { dispatch_command("stop"); }), "");
    EXPECT_EQ(output_of([] { dispatch_command("position fen 4k3/8/8/8/8/8/8/4K3 b"); }), "");
    EXPECT_FALSE(position().white_to_move);
    // "position" and one blank, then the argument; any letter after "go" still means go.
    EXPECT_EQ(output_of([] { dispatch_command("position startpos moves e2e4"); }), "");
    EXPECT_EQ(placement_text(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR");
    // The ninth character is passed over whatever it is.
    dispatch_command("positionXstartpos");
    EXPECT_EQ(placement_text(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    // Without kings there is nothing to search: the answer comes at once.
    dispatch_command("position fen 8/8/8/8/8/8/8/8 w - - 0 1");
    EXPECT_EQ(output_of([] { dispatch_command("gox"); }), "bestmove NULL\n");
    // ucinewgame sets up the start position again and empties the tables.
    game().new_game_pending = false;
    // Marks are written first, so that a cleared entry can be told from one that was never filled.
    history_table()[W_KNIGHT][F3] = 5;
    gain_table()[W_KNIGHT][0x1ff] = 7;
    trans_table[8].lock = 123;
    pv_table[8].key = 123;
    tt_age = 9;
    EXPECT_EQ(output_of([] { dispatch_command("ucinewgame"); }), "");
    EXPECT_EQ(placement_text(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    EXPECT_TRUE(position().white_to_move);
    EXPECT_TRUE(game().new_game_pending);
    EXPECT_EQ(game().previous_depth, 1000);
    EXPECT_EQ(key_history_top(), 0);
    EXPECT_EQ(history_table()[W_KNIGHT][F3], HISTORY_RESET);
    EXPECT_EQ(gain_table()[W_KNIGHT][0x1ff], 0);
    EXPECT_EQ(trans_table[8].lock, 0u);
    EXPECT_EQ(pv_table[8].key, 0u);
    EXPECT_EQ(tt_age, 0);
    game().new_game_pending = false;
}

TEST(NewGame, WithoutClearingKeepsTheTablesExceptInThe32BitBuild) {
    history_table()[W_KNIGHT][F3] = 5;
    gain_table()[W_KNIGHT][0x1ff] = 7;
    trans_table[8].lock = 123;
    // Bare kings with Black to move differ from the start position in placement, side and castling
    // rights, so the three checks on the position depend on new_game.
    helpers::set_fen("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    new_game(false);
    EXPECT_EQ(placement_text(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    EXPECT_TRUE(position().white_to_move);
    EXPECT_EQ(current().castling, 15);
    EXPECT_TRUE(position_ready);
    const bool cleared = is_32bit_build;
    EXPECT_EQ(history_table()[W_KNIGHT][F3], cleared ? HISTORY_RESET : 5);
    EXPECT_EQ(gain_table()[W_KNIGHT][0x1ff], cleared ? 0 : 7);
    EXPECT_EQ(trans_table[8].lock, cleared ? 0u : 123u);
    // Asks for clearing, so that 5, 7 and 123 do not stay in the global tables for later tests.
    new_game(true);
    game().new_game_pending = false;
}
