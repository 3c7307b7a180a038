// Searches with helper threads, as a controller drives them: every kind of go
// answers a legal move within its limit, stop, quit and isready act at once
// while the helpers search, the node limit counts the nodes of all threads,
// and a game on a short clock keeps every move within the time it had.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "engine_session.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Position = std::vector<std::string>;

const Position START = {"startpos"};
const Position KIWIPETE = {
    "fen", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "w", "KQkq", "-", "0", "1"};
const Position ROOK_ENDING = {"fen", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", "b", "-", "-", "0", "1"};

// Far more than a stopped search needs to answer, yet a hang still fails fast.
milliseconds answer_margin() { return is_sanitized_build() ? 3000ms : 1000ms; }

milliseconds since(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// An engine searching with the given number of threads, at the position.
class ThreadedEngine : public UciEngine {
  public:
    explicit ThreadedEngine(int threads, const Position& position = START) {
        send("setoption name Threads value " + std::to_string(threads));
        set_position(position);
    }
    void set_position(const Position& position) {
        position_ = position;
        send(position_command(position));
        ready();
    }
    // Starts a search that waits for the controller, and checks that it
    // holds its answer while it answers isready.
    void expect_held(const std::string& go) {
        send(go);
        const auto early = lines_within(*this, 300ms);
        EXPECT_EQ(count_prefix(early, "bestmove"), 0) << go << ": " << last_of(early);
        send("isready");
        const auto ready = read_until("readyok", answer_margin());
        ASSERT_FALSE(ready.empty()) << go << ": no readyok";
        EXPECT_EQ(ready.back(), "readyok") << go;
        EXPECT_EQ(count_prefix(ready, "bestmove"), 0) << go << ": answered before readyok";
    }
    // The lines up to the answer that the command (stop, ponderhit) brings
    // within the time: at once after stop, within its clock after ponderhit.
    std::vector<std::string> release(const std::string& command, milliseconds within) {
        send(command);
        const auto start = Clock::now();
        auto lines = read_until("bestmove", within + 10s);
        EXPECT_LE(since(start), within) << command;
        return lines;
    }
    void expect_legal_answer(const std::vector<std::string>& lines, const std::string& what) {
        const std::string move = bestmove_of(lines);
        ASSERT_FALSE(move.empty()) << what << ": " << last_of(lines);
        EXPECT_TRUE(is_legal(position_, move)) << what << ": " << move;
    }

  private:
    Position position_;
};

// The nodes of the last scored line.
uint64_t last_nodes(const std::vector<std::string>& lines) {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::vector<std::string> w = words(*line);
        if (w.empty() || w[0] != "info" || line->find(" score ") == std::string::npos) continue;
        for (size_t i = 0; i + 1 < w.size(); ++i)
            if (w[i] == "nodes") return std::stoull(w[i + 1]);
    }
    return 0;
}

TEST(ThreadedSearch, MovetimeAnswersALegalMoveInTime) {
    ThreadedEngine engine(4);
    for (const Position& position : {START, KIWIPETE, ROOK_ENDING}) {
        engine.set_position(position);
        const auto start = Clock::now();
        const auto lines = engine.search("go movetime 300", 300ms + answer_margin() + 10s);
        EXPECT_LE(since(start), 300ms + answer_margin()) << position[1];
        engine.expect_legal_answer(lines, "go movetime 300");
        EXPECT_GT(last_nodes(lines), 0u) << last_of(lines);
    }
}

TEST(ThreadedSearch, InfiniteWaitsForStopAndStopsAtOnce) {
    for (int threads : {4, 8}) {
        ThreadedEngine engine(threads, KIWIPETE);
        engine.expect_held("go infinite");
        engine.expect_legal_answer(engine.release("stop", answer_margin()),
                                   std::to_string(threads) + " threads");
        engine.ready();
    }
}

// Fourteen queens: the stop comes before the first iteration of any thread
// has ended, perhaps before a helper has started.
TEST(ThreadedSearch, AStopAtOnceAnswersALegalMove) {
    const Position queens = {"fen", "k7/8/qqqqqqq1/8/8/1QQQQQQQ/8/7K", "w", "-", "-", "0", "1"};
    ThreadedEngine engine(8, queens);
    for (int search = 0; search < 3; ++search) {
        engine.send_raw("go infinite\nstop\n");
        engine.expect_legal_answer(engine.read_until("bestmove", answer_margin() + 10s),
                                   "search " + std::to_string(search));
        engine.ready();
    }
}

TEST(ThreadedSearch, PonderWaitsForPonderhitOrStop) {
    ThreadedEngine engine(4);
    engine.send("setoption name Ponder value true");
    engine.set_position({"startpos", "moves", "e2e4"});
    const struct {
        const char* command;
        milliseconds within;
    } releases[] = {{"ponderhit", 4000ms}, {"stop", answer_margin()}};
    for (const auto& r : releases) {
        engine.expect_held("go ponder wtime 4000 btime 4000");
        engine.expect_legal_answer(engine.release(r.command, r.within), r.command);
        engine.ready();
    }
}

// The helpers' nodes count against the limit: the search stops at it, not at
// the main thread's share of it, and not far beyond.
TEST(ThreadedSearch, TheNodeLimitCountsEveryThread) {
    ThreadedEngine engine(4);
    for (const Position& position : {START, KIWIPETE}) {
        engine.set_position(position);
        const auto lines = engine.search("go nodes 200000", 60s);
        engine.expect_legal_answer(lines, "go nodes 200000");
        const uint64_t nodes = last_nodes(lines);
        EXPECT_GE(nodes, 200000u) << last_of(lines);
        EXPECT_LT(nodes, 400000u) << last_of(lines);
    }
}

TEST(ThreadedSearch, QuitEndsTheProcessDuringASearch) {
    for (const char* go : {"go infinite", "go wtime 60000 btime 60000"}) {
        ThreadedEngine engine(8, KIWIPETE);
        engine.send(go);
        lines_within(engine, 200ms);
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(answer_margin() + 1s), 0) << go;
    }
}

// A new game empties a large table with the helpers' help.
TEST(ThreadedSearch, UcinewgameEmptiesALargeTableWithEightThreads) {
    ThreadedEngine engine(8, KIWIPETE);
    engine.send("setoption name Hash value 256");
    engine.ready();
    engine.expect_legal_answer(engine.search("go depth 8", 60s), "go depth 8");
    for (int game = 0; game < 2; ++game) {
        engine.send("ucinewgame");
        engine.send("isready");
        const auto ready = engine.read_until("readyok", 10s);
        ASSERT_FALSE(ready.empty()) << "game " << game;
        EXPECT_EQ(ready.back(), "readyok") << "game " << game;
        engine.set_position(ROOK_ENDING);
        engine.expect_legal_answer(engine.search("go movetime 100", 10s), "after ucinewgame");
    }
}

// Clocks in milliseconds and what go says of them.
struct Clocks {
    int64_t left[2];
    int64_t increment;
    int moves_to_go; // 0: sudden death
    // The go of the side to move after `played` moves of each side.
    std::string go(int played) const {
        std::string go =
            "go wtime " + std::to_string(left[0]) + " btime " + std::to_string(left[1]);
        if (increment > 0)
            go += " winc " + std::to_string(increment) + " binc " + std::to_string(increment);
        if (moves_to_go > 0) go += " movestogo " + std::to_string(moves_to_go - played);
        return go;
    }
};

// Each move of the game is legal where it was played, checked a few at a time.
void expect_game_legal(const std::vector<std::string>& moves) {
    std::vector<std::future<bool>> checks;
    for (size_t i = 0; i < moves.size(); ++i) {
        Position before = {"startpos", "moves"};
        before.insert(before.end(), moves.begin(), moves.begin() + long(i));
        checks.push_back(std::async(std::launch::async,
                                    [before, move = moves[i]] { return is_legal(before, move); }));
    }
    for (size_t i = 0; i < checks.size(); ++i)
        EXPECT_TRUE(checks[i].get()) << "ply " << i + 1 << ": " << moves[i];
}

// One engine plays both sides; no answer may come later than the mover's
// clock allows, by any margin.
TEST(ThreadedSearch, AShortGameKeepsEveryMoveWithinItsClock) {
    const struct {
        const char* control;
        Clocks clocks;
    } controls[] = {
        {"40 moves in 2 s", {{2000, 2000}, 0, 40}},
        {"1 s and 10 ms a move", {{1000, 1000}, 10, 0}},
    };
    for (const auto& c : controls) {
        ThreadedEngine engine(4);
        engine.send("ucinewgame");
        engine.ready();
        Clocks clocks = c.clocks;
        std::vector<std::string> moves;
        for (int ply = 0; ply < 8; ++ply) {
            const int mover = ply % 2;
            Position position = {"startpos", "moves"};
            position.insert(position.end(), moves.begin(), moves.end());
            engine.send(position_command(position));
            const auto start = Clock::now();
            const auto lines = engine.search(clocks.go(ply / 2), 30s);
            const int64_t took = since(start).count();
            const std::string move = bestmove_of(lines);
            ASSERT_FALSE(move.empty())
                << c.control << ", ply " << ply + 1 << ": " << last_of(lines);
            EXPECT_LE(took, clocks.left[mover]) << c.control << ", ply " << ply + 1;
            clocks.left[mover] += clocks.increment - took;
            if (clocks.left[mover] < 1) clocks.left[mover] = 1;
            moves.push_back(move);
        }
        expect_game_legal(moves);
    }
}

} // namespace
