// The lines written while and after the engine searches: score and bound
// texts, the principal variation read back from the pv table, the cpuload
// that only one line per search carries, and the bestmove line.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "board/make.h"
#include "position_helpers.h"
#include "search/search_state.h"
#include "search_root.h"
#include "uci/go_command.h"
#include "uci/options.h"
#include "uci/output.h"

namespace {

using board_fixture::move_code;
using helpers::output_of;

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Stores each move of a line in the pv table, at the position it is played
// from, and goes back to the root.
void store_line(std::initializer_list<const char*> line) {
    Move made[16];
    int n = 0;
    for (const char* text : line) {
        const Move m = move_code(text);
        tt_store_exact(m, 10, 0);
        play_move(m);
        made[n++] = m;
    }
    while (n > 0)
        take_back_move(made[--n]);
}

// Nothing searched above the root yet, no node counted.
void forget_the_tree() {
    std::memset(&ply_stack()[ROOT_RECORD + 1], 0, sizeof(PlyState) * (CLEARED_PLY_RECORDS - 2));
    colour_nodes()[White] = colour_nodes()[Black] = null_nodes() = 0;
}

// A root as the driver leaves it before its first line.
void fresh_root(std::initializer_list<const char*> line) {
    search_root::set_root(START);
    store_line(line);
    forget_the_tree();
    search_state().best_move = move_code(*line.begin());
    search_state().ponder_move = 0;
    search_state().depth_reached = 20;
    search_state().cpuload_pending = false;
}

std::string pv_line(int64_t elapsed_us = 0) {
    return output_of([&] { print_pv_info(elapsed_us, -100, 15, 100); });
}

TEST(ScoreText, MatesInMovesAndCentipawns) {
    const struct {
        Score score;
        const char* text;
    } cases[] = {
        {29999, "mate 1"},     {29997, "mate 2"},  {29998, "mate 1"},     {28977, "mate 512"},
        {-29998, "mate -1"},   {-30000, "mate 0"}, {-28977, "mate -511"}, {28976, "cp 28976"},
        {-28976, "cp -28976"}, {0, "cp 0"},        {-35, "cp -35"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(score_text(c.score), c.text) << c.score;
}

TEST(BoundText, FailLowFailHighOrNothing) {
    EXPECT_STREQ(bound_text(10, 10, 20), "upperbound");
    EXPECT_STREQ(bound_text(10, -500, 20), "upperbound");
    EXPECT_STREQ(bound_text(10, 35, 35), "lowerbound");
    EXPECT_STREQ(bound_text(10, 15, 20), "");
    // The final line's window (-32767, 32767) never carries a bound.
    EXPECT_STREQ(bound_text(-32767, -30000, 32767), "");
}

TEST(PrincipalVariation, ReadsTheStoredLineAndSetsThePonderMove) {
    fresh_root({"e2e4", "e7e5", "g1f3"});
    const uint64_t root_key = current().hash_key;
    EXPECT_EQ(pv_line(), "info depth 10 seldepth 1 score cp 15  time 0 nodes 0 nps 0 pv e2e4 e7e5 "
                         "g1f3\n");
    EXPECT_EQ(search_state().ponder_move, move_code("e7e5"));
    EXPECT_EQ(current().hash_key, root_key);
    EXPECT_EQ(ply_index(), ROOT_RECORD);
    EXPECT_EQ(total_nodes(), 0u) << "the walk counts no node";
}

TEST(PrincipalVariation, EndsWithTheMoveThatReturnsToAVisitedPosition) {
    fresh_root({"g1f3", "g8f6", "f3g1", "f6g8"});
    EXPECT_EQ(pv_line(), "info depth 10 seldepth 1 score cp 15  time 0 nodes 0 nps 0 pv g1f3 g8f6 "
                         "f3g1 f6g8\n");
}

TEST(PrincipalVariation, StopsAtAMoveThatIsNotValidThere) {
    fresh_root({"e2e4"});
    // Stored for Black to move: a White move is no move of that position.
    play_move(move_code("e2e4"));
    tt_store_exact(move_code("d2d4"), 10, 0);
    take_back_move(move_code("e2e4"));
    forget_the_tree();
    EXPECT_EQ(pv_line(), "info depth 10 seldepth 1 score cp 15  time 0 nodes 0 nps 0 pv e2e4\n");
    EXPECT_EQ(search_state().ponder_move, 0);
}

TEST(PrincipalVariation, ThePonderMoveIsTheReplyOfTheLastLine) {
    fresh_root({"e2e4", "e7e5"});
    pv_line();
    ASSERT_EQ(search_state().ponder_move, move_code("e7e5"));
    // A new best move whose line has no stored reply: e7e5 answers another move.
    forget_the_tree();
    search_state().best_move = move_code("d2d4");
    EXPECT_EQ(pv_line(), "info depth 10 seldepth 1 score cp 15  time 0 nodes 0 nps 0 pv d2d4\n");
    EXPECT_EQ(search_state().ponder_move, 0);
    EXPECT_EQ(output_of(print_bestmove), "bestmove d2d4 ponder NULL\n");
}

TEST(PrincipalVariation, ALineOfOneMoveKeepsTheReplyFoundToTheSameBestMove) {
    fresh_root({"e2e4", "e7e5"});
    pv_line();
    ASSERT_EQ(search_state().ponder_move, move_code("e7e5"));
    // The reply's entry is gone; the best move is the same.
    forget_the_tree();
    tt_clear();
    EXPECT_EQ(pv_line(), "info depth 10 seldepth 1 score cp 15  time 0 nodes 0 nps 0 pv e2e4\n");
    EXPECT_EQ(search_state().ponder_move, move_code("e7e5"));
    EXPECT_EQ(output_of(print_bestmove), "bestmove e2e4 ponder e7e5\n");
    // Another best move, then the first one again: the reply went with the change.
    search_state().best_move = move_code("d2d4");
    pv_line();
    search_state().best_move = move_code("e2e4");
    pv_line();
    EXPECT_EQ(search_state().ponder_move, 0);
    EXPECT_EQ(output_of(print_bestmove), "bestmove e2e4 ponder NULL\n");
}

// A root without a legal move: the line has its score and no moves.
TEST(PrincipalVariation, WithoutABestMoveTheLineHasNoMoves) {
    fresh_root({"e2e4"});
    search_state().best_move = 0;
    EXPECT_EQ(pv_line(), "info depth 10 seldepth 1 score cp 15  time 0 nodes 0 nps 0\n");
}

TEST(PrincipalVariation, SeldepthCountsTheRecordsWrittenAboveTheRoot) {
    fresh_root({"e2e4"});
    ply_stack()[ROOT_RECORD + 1].hash_key = 1;
    ply_stack()[ROOT_RECORD + 2].hash_key = 2;
    ply_stack()[ROOT_RECORD + 4].hash_key = 4; // after a gap: not counted
    EXPECT_NE(pv_line().find(" seldepth 3 "), std::string::npos);
}

TEST(PrincipalVariation, NodesPerSecondInWholeThousands) {
    fresh_root({"e2e4"});
    colour_nodes()[White] = 4000;
    colour_nodes()[Black] = 1000;
    null_nodes() = 1;
    // 2.5 ms read as 2 ms: 5001 nodes / 2 = 2500 per ms.
    EXPECT_NE(pv_line(2500).find(" time 2 nodes 5001 nps 2500000 pv "), std::string::npos);
}

TEST(PrincipalVariation, OnlyOneLinePastTheFirstFifthOfASecondCarriesTheCpuload) {
    fresh_root({"e2e4"});
    search_state().cpuload_pending = true;
    cpu_count = 1;
    EXPECT_EQ(pv_line(200000).find("cpuload"), std::string::npos) << "0.2 s is not past it";
    EXPECT_TRUE(search_state().cpuload_pending);
    const std::string first = pv_line(200001);
    EXPECT_NE(first.find(" pv e2e4 cpuload "), std::string::npos) << first;
    EXPECT_FALSE(search_state().cpuload_pending);
    EXPECT_EQ(pv_line(900000).find("cpuload"), std::string::npos);
}

TEST(InfoTime, MovesTheMarkOfThePreviousLine) {
    fresh_root({"e2e4"});
    cpu_count = 1;
    search_state().last_info_time_us = 0;
    const std::string line = output_of([] { print_info_time(1500000); });
    EXPECT_EQ(line.rfind("info time 1500 nodes 0 nps 0 cpuload ", 0), 0u) << line;
    EXPECT_EQ(search_state().last_info_time_us, 1500000);
}

TEST(Bestmove, WithAndWithoutPonderMove) {
    search_state().best_move = move_code("e2e4");
    search_state().ponder_move = 0;
    EXPECT_EQ(output_of(print_bestmove), "bestmove e2e4 ponder NULL\n");
    search_state().ponder_move = move_code("e7e5");
    EXPECT_EQ(output_of(print_bestmove), "bestmove e2e4 ponder e7e5\n");
    search_state().best_move = 0;
    EXPECT_EQ(output_of(print_bestmove), "bestmove NULL\n");
    search_state().ponder_move = 0;
}

} // namespace
