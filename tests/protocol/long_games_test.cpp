// Games longer than the engine's stacks: the position command keeps what the
// search needs of them, and a repetition far back in such a game still counts.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine_session.h"
#include "game_board.h"

namespace {

using namespace std::chrono_literals;

// A knight's trip: the move out from its start square and the move home.
struct Outing {
    std::string out, back;
};

// The first knight of the side whose home is occupied by it and whose target
// is free; the knights leave from and return to their start squares.
Outing free_knight(const GameBoard& b, bool white, int turn) {
    static const char* const white_routes[] = {"g1f3", "b1c3", "g1h3", "b1a3"};
    static const char* const black_routes[] = {"g8f6", "b8c6", "g8h6", "b8a6"};
    const char* const* routes = white ? white_routes : black_routes;
    for (int i = 0; i < 4; ++i) {
        const std::string r = routes[(turn + i) % 4];
        if (b.at(r.substr(0, 2)) == (white ? 'N' : 'n') && b.at(r.substr(2, 2)) == '.')
            return {r, r.substr(2, 2) + r.substr(0, 2)};
    }
    ADD_FAILURE() << "no knight can go out in " << b.fen();
    return {};
}

// The knights go out and back for stretches of different lengths; after each
// stretch one pawn move or capture per side resets the reversible count. One
// stretch is longer than the 255 plies the count can show.
void play_shuffling_history(Game& game) {
    std::vector<std::pair<std::string, std::string>> resets;
    for (char f = 'a'; f <= 'h'; ++f) {
        const std::string file(1, f);
        resets.push_back({file + "2" + file + "3", file + "7" + file + "6"});
        resets.push_back({file + "3" + file + "4", file + "6" + file + "5"});
    }
    resets.push_back({"a4b5", "c5b4"});
    resets.push_back({"e4f5", "g5f4"});
    const int cycles[] = {17, 5, 23, 11, 70, 2, 9, 30};
    for (size_t r = 0; r < resets.size(); ++r) {
        const Outing w = free_knight(game.board, true, int(r));
        const Outing b = free_knight(game.board, false, int(r / 2));
        if (w.out.empty() || b.out.empty()) return;
        for (int i = 0; i < cycles[r % std::size(cycles)]; ++i)
            game.play_line({w.out, b.out, w.back, b.back});
        game.play_line({resets[r].first, resets[r].second});
    }
}

// The tool reaches the same position through the moves as from the board's
// own FEN: no move of the game was skipped as impossible.
void expect_game_as_meant(const Game& game) {
    // The first line of eval is the position's hash key.
    auto key = [](std::vector<std::string> position) {
        position.insert(position.begin(), "eval");
        const std::string out = run_tool(position);
        return out.substr(0, out.find('\n'));
    };
    std::vector<std::string> from_fen = {"fen"};
    for (const std::string& w : words(game.board.fen()))
        from_fen.push_back(w);
    ASSERT_EQ(key(game.position), key(from_fen)) << "the test's own game went astray";
}

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(LongGames, SearchAfterAGameLongerThanTheStacks) {
    Game game(START_FEN);
    play_shuffling_history(game);
    ASSERT_GT(game.plies(), 1400u);
    expect_game_as_meant(game);

    UciEngine engine;
    engine.send(position_command(game.position));
    engine.ready();
    const auto lines = engine.search("go depth 8", 120s);
    EXPECT_EQ(count_prefix(lines, "bestmove"), 1);
    EXPECT_TRUE(is_legal(game.position, bestmove_of(lines))) << last_of(lines);
    // The stack is whole again: a second search of the same game works too.
    engine.send(position_command(game.position));
    EXPECT_TRUE(is_legal(game.position, bestmove_of(engine.search("go depth 4", 60s))));
    engine.ready();
}

// After a long game Black, a queen down, can step back into a position that
// stood on the board 52 and 56 plies before: the only move that does not
// lose, scored as a draw. (Twice, because without a clock the 32-bit engine
// counts only positions of the game that have already repeated.)
TEST(LongGames, RepetitionFarBackInALongGameIsSeen) {
    Game game("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    play_shuffling_history(game);
    game.play_line({"b1c3", "b8c6"});                 // the position to come back to
    game.play_line({"g1f3", "g8f6", "f3g1", "f6g8"}); // ... and once more
    game.play_line({"g1f3", "g8f6"});
    for (int i = 0; i < 12; ++i)
        game.play_line({"f3h2", "f6h7", "h2f3", "h7f6"});
    game.play("f3g1");
    ASSERT_GT(game.plies(), 1024u);
    ASSERT_EQ(game.board.reversible(), 57);
    expect_game_as_meant(game);

    UciEngine engine;
    engine.send(position_command(game.position));
    const auto lines = engine.search("go depth 10", 120s);
    ASSERT_EQ(bestmove_of(lines), "f6g8") << last_of(lines);
    // Depth 10 ends with a principal-variation line in both builds.
    std::string score;
    for (const std::string& line : lines)
        if (line.find(" score ") != std::string::npos) score = line;
    EXPECT_NE(score.find(" score cp 0 "), std::string::npos) << score;
}

} // namespace
