// Complete games engine against engine, this build against itself and against
// the build of the other word size, every move checked legal by the tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine_session.h"
#include "game_board.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Long enough for middlegame and ending; the sanitizers make each check of
// the tool several times slower, so their games are cut shorter.
int max_plies() { return is_sanitized_build() ? 40 : 200; }

// How a side is told to move: a fixed go, or a clock of its own.
struct Player {
    std::string engine_path;
    std::string go; // empty: a clock game
};

struct Clocks {
    milliseconds white{1000}, black{1000};
    milliseconds increment{20};
    std::string go() const {
        return "go wtime " + std::to_string(white.count()) + " btime " +
               std::to_string(black.count()) + " winc " + std::to_string(increment.count()) +
               " binc " + std::to_string(increment.count());
    }
};

// Why a game ended, or "" while it goes on.
std::string game_over(const GameBoard& board, const std::string& move) {
    if (move == "NULL") return "no legal move";
    if (board.reversible() >= 100) return "fifty moves";
    if (board.occurrences() >= 3) return "threefold repetition";
    return "";
}

// Every move of the game is legal where it was played: the tool's divide of
// each position, several positions at a time.
void expect_all_moves_legal(const Game& game) {
    const size_t first = game.position.size() - game.plies();
    std::vector<std::string> illegal(game.plies());
    std::atomic<size_t> next{0};
    auto check = [&] {
        for (size_t i; (i = next++) < game.plies();) {
            const std::vector<std::string> before(game.position.begin(),
                                                  game.position.begin() + long(first + i));
            const std::string& move = game.position[first + i];
            if (!is_legal(before, move)) illegal[i] = move;
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back(check);
    for (std::thread& w : workers)
        w.join();
    for (size_t i = 0; i < illegal.size(); ++i)
        EXPECT_TRUE(illegal[i].empty()) << "ply " << i + 1 << ": " << illegal[i];
}

// Plays a game from the FEN until it ends or reaches the ply limit.
void play_game(const std::string& fen, const Player& white, const Player& black) {
    UciEngine white_engine(white.engine_path), black_engine(black.engine_path);
    for (UciEngine* e : {&white_engine, &black_engine}) {
        e->send("ucinewgame");
        e->ready();
    }
    Game game(fen);
    Clocks clocks;
    std::string end;
    bool white_to_move = words(fen)[1] == "w";
    for (int ply = 0; end.empty() && ply < max_plies(); ++ply) {
        UciEngine& mover = white_to_move ? white_engine : black_engine;
        const Player& player = white_to_move ? white : black;
        const std::string go = player.go.empty() ? clocks.go() : player.go;
        mover.send(position_command(game.position));
        const auto start = Clock::now();
        const auto lines = mover.search(go, 60s);
        const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
        const std::string move = bestmove_of(lines);
        EXPECT_FALSE(move.empty()) << "ply " << ply + 1 << ": " << last_of(lines);
        if (move.empty()) return;
        if (player.go.empty()) {
            milliseconds& left = white_to_move ? clocks.white : clocks.black;
            // A generous margin: this is a check of the plan, not a stopwatch.
            EXPECT_LE(took, left + 1000ms) << "ply " << ply + 1 << ": over the clock";
            left = std::max(left - took, milliseconds(0)) + clocks.increment;
        }
        if (move != "NULL") game.play(move);
        end = game_over(game.board, move);
        white_to_move = !white_to_move;
    }
    if (end == "no legal move") {
        EXPECT_TRUE(legal_moves(game.position).empty()) << game.board.fen();
    }
    expect_all_moves_legal(game);
}

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Castling both ways, en passant and promotions are near.
const char* const TACTICAL = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const ENDING = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";

TEST(Games, AgainstItselfAtFixedDepth) {
    const Player p{engine_path(), "go depth 4"};
    play_game(START, p, p);
    play_game(ENDING, p, p);
}

TEST(Games, AgainstItselfAtFixedMoveTime) {
    const Player p{engine_path(), "go movetime 20"};
    play_game(TACTICAL, p, p);
}

// This build with White, the other build with Black, both on a clock.
TEST(Games, AgainstTheOtherBuildOnAClock) {
    play_game(START, Player{engine_path(), ""}, Player{opponent_engine_path(), ""});
}

} // namespace
