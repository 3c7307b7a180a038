#include <gtest/gtest.h>

#include <string>

#include "board/position.h"
#include "position_helpers.h"
#include "search/search_state.h"
#include "uci/position_command.h"
#include "uci/position_moves.h"
#include "uci/setup_position.h"

using helpers::output_of;
using helpers::placement_text;

namespace {

// Runs a position command and returns what it printed.
std::string position_command(const std::string& text) {
    return output_of([&] { parse_position(text); });
}

// The game on the stack and the key history tell the same story.
void expect_history_matches_stack() {
    ASSERT_EQ(key_history_top(), ply_index());
    for (int i = 1; i <= key_history_top(); ++i)
        EXPECT_EQ(key_history()[i], ply_stack()[i].hash_key) << i;
}

} // namespace

TEST(MoveList, PlaysTheMovesOfTheStartPosition) {
    EXPECT_EQ(position_command("startpos moves e2e4 e7e5 g1f3"), "");
    EXPECT_EQ(placement_text(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R");
    EXPECT_FALSE(position().white_to_move);
    EXPECT_EQ(ply_index(), 3);
    EXPECT_EQ(current().ep_square, 0);
    EXPECT_EQ(current().reversible, 1);
    expect_history_matches_stack();
    EXPECT_TRUE(position_searchable);
}

TEST(MoveList, WordsThatMatchNoGeneratedMoveAreSkipped) {
    struct Case {
        const char* command;
        const char* board;
    };
    const Case cases[] = {
        // Unknown words, impossible moves and garbage between real ones.
        {"startpos moves e2e5 xyz e2e4 e1e2 e7e5 a1a1 E2E4",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR"},
        // The side to move matters.
        {"startpos moves e7e5", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
        // A promotion needs its letter.
        {"fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8", "4k3/P7/8/8/8/8/8/4K3"},
        {"fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8q", "Q3k3/8/8/8/8/8/8/4K3"},
        {"fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8n", "N3k3/8/8/8/8/8/8/4K3"},
        // Castling and en passant by their king and pawn moves.
        {"fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8", "2kr3r/8/8/8/8/8/8/R4RK1"},
        {"fen 4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1 moves e2e4 d4e3", "4k3/8/8/8/8/4p3/8/4K3"},
        // An en passant square from the FEN that no double push has left is
        // never taken en passant: no pawn stands in front of it to be removed.
        {"fen 4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1 moves d5e6 d5d6", "4k3/8/3P4/8/8/8/8/4K3"},
        {"fen 4k3/8/8/8/8/8/3P4/4K3 w - e3 0 1 moves d2e3 d2d4", "4k3/8/8/8/3P4/8/8/4K3"},
        // A push onto such a square is an ordinary push.
        {"fen 4k3/8/8/8/8/8/3PP3/4K3 w - e3 0 1 moves e2e3", "4k3/8/8/8/8/4P3/3P4/4K3"},
        // A capture of a piece standing on such a square is an ordinary
        // capture, promotions included.
        {"fen 4k3/8/4n3/3P4/8/8/8/4K3 w - e6 0 1 moves d5e6", "4k3/8/4P3/8/8/8/8/4K3"},
        {"fen r3k3/1P6/8/8/8/8/8/4K3 w - a8 0 1 moves b7a8q", "Q3k3/8/8/8/8/8/8/4K3"},
        {"fen 4k3/8/8/8/8/8/6p1/4K2R b - h1 0 1 moves g2h1n", "4k3/8/8/8/8/8/8/4K2n"},
        // Extra blanks between the words.
        {"startpos   moves   e2e4    e7e5  ", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(position_command(c.command), "") << c.command;
        EXPECT_EQ(placement_text(), c.board) << c.command;
    }
}

TEST(MoveList, CastlingWordBecomesTheCastlingMove) {
    position_command("fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1");
    EXPECT_EQ(current().move, 0x1106);
    EXPECT_EQ(current().castling, 12);
}

TEST(MoveList, AMoveThatLeavesTheKingInCheckIsPlayed) {
    // The bishop is pinned; the controller plays it anyway.
    position_command("fen 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1 moves e2d3");
    EXPECT_EQ(placement_text(), "4k3/4r3/8/8/8/3B4/8/4K3");
    EXPECT_FALSE(position_searchable);
    // Black may then take the king in principle, but no move ever captures a king.
    position_command("moves e7e1");
    EXPECT_EQ(placement_text(), "4k3/4r3/8/8/8/3B4/8/4K3");
    position_command("moves e7e6");
    EXPECT_EQ(placement_text(), "4k3/8/4r3/8/8/3B4/8/4K3");
}

TEST(MoveList, PositionsWithoutTheirKingsPlayNothing) {
    position_command("fen 8/8/8/8/8/8/4P3/8 w - - 0 1 moves e2e4");
    EXPECT_EQ(placement_text(), "8/8/8/8/8/8/4P3/8");
    position_command("fen 4k3/8/8/8/8/8/4P3/K3K3 w - - 0 1 moves e2e4");
    EXPECT_EQ(placement_text(), "4k3/8/8/8/8/8/4P3/K3K3");
    EXPECT_FALSE(position_searchable);
}

TEST(MoveList, MovesAloneArePlayedOnTheCurrentPosition) {
    position_command("startpos moves e2e4");
    position_command("moves e7e5");
    EXPECT_EQ(placement_text(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR");
    // Neither startpos nor fen nor moves: nothing changes.
    position_command("nonsense e2e4");
    position_command("");
    EXPECT_EQ(placement_text(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR");
}

TEST(MoveList, NodeCountersAndPendingGainTable) {
    colour_nodes()[White] = colour_nodes()[Black] = null_nodes() = 77;
    gain_table()[W_KNIGHT][5] = 9;
    game().new_game_pending = false;
    position_command("startpos");
    EXPECT_EQ(total_nodes(), 0u);
    EXPECT_EQ(gain_table()[W_KNIGHT][5], 9);
    game().new_game_pending = true;
    colour_nodes()[White] = colour_nodes()[Black] = null_nodes() = 77;
    position_command("startpos moves g1f3 g8f6");
    // Moves outside the search are not counted.
    EXPECT_EQ(colour_nodes()[White], 0u);
    EXPECT_EQ(colour_nodes()[Black] + null_nodes(), 0u);
    EXPECT_EQ(gain_table()[W_KNIGHT][5], 0);
    game().new_game_pending = false;
}

TEST(MoveList, LongGamesStayWithinTheStacks) {
    std::string shuffle = " g1f3 g8f6 f3g1 f6g8";
    std::string command = "startpos moves";
    for (int i = 0; i < 400; ++i)
        command += shuffle;
    EXPECT_EQ(position_command(command), "");
    EXPECT_EQ(placement_text(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    EXPECT_TRUE(position().white_to_move);
    EXPECT_LT(ply_index(), GAME_PLY_LIMIT);
    // Every record that repetition detection can reach is still there.
    EXPECT_GE(ply_index(), int(current().reversible));
    expect_history_matches_stack();
    EXPECT_EQ(ply_stack()[ply_index() - 4].hash_key, current().hash_key);

    // A pawn move resets the clock: the game below it is no longer needed.
    command = "startpos moves";
    for (int i = 0; i < 100; ++i)
        command += shuffle;
    command += " e2e4";
    for (int i = 0; i < 100; ++i)
        command += " g8f6 g1f3 f6g8 f3g1";
    position_command(command);
    EXPECT_EQ(placement_text(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR");
    EXPECT_EQ(current().reversible, 255);
    EXPECT_LT(ply_index(), GAME_PLY_LIMIT);
    expect_history_matches_stack();
}
