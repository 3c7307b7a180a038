// Depths and clocks at and beyond their limits: whatever go says, the engine
// answers with exactly one legal bestmove, in time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine_session.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct GoCase {
    std::vector<std::string> position;
    const char* go;
    std::chrono::milliseconds stop_after;    // 0: no stop is sent
    std::chrono::milliseconds answer_within; // from the go, or from the stop
};

// Exactly one bestmove, legal, in time; nothing after it but readyok. Each
// case starts a new game, so that its clock opens a new time-control period.
void expect_one_legal_answer(UciEngine& engine, const GoCase& c) {
    engine.send("ucinewgame");
    engine.send(position_command(c.position));
    engine.ready();
    engine.send(c.go);
    if (c.stop_after > 0ms) {
        std::this_thread::sleep_for(c.stop_after);
        engine.send("stop");
    }
    const auto start = Clock::now();
    const auto lines = engine.read_until("bestmove", c.answer_within + 20s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (bestmove_of(lines).empty()) {
        ADD_FAILURE() << c.go << ": no bestmove";
        engine.send("stop"); // so that the next case starts from a quiet engine
        engine.read_until("bestmove", 5s);
        return;
    }
    EXPECT_LE(took, c.answer_within) << c.go;
    EXPECT_TRUE(is_legal(c.position, bestmove_of(lines))) << c.go << ": " << last_of(lines);
    engine.send("isready");
    const auto after = engine.read_until("readyok");
    EXPECT_EQ(count_prefix(after, "bestmove"), 0) << c.go << ": a second bestmove";
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), "readyok") << c.go;
}

const std::vector<std::string> START = {"startpos"};
const std::vector<std::string> BLACK_TO_MOVE = {"startpos", "moves", "e2e4"};
const std::vector<std::string> MIDDLEGAME = {
    "fen", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "w", "KQkq", "-", "0", "1"};

TEST(DepthAndTimeExtremes, ExactlyOneLegalBestmoveInTime) {
    // The timed cases have hard limits of 10 ms or less (or none, then a
    // stop); the margin allows for a slow machine and the sanitizers.
    const auto margin = 1500ms;
    const GoCase cases[] = {
        {START, "go depth 0", 0ms, 10s},
        {START, "go depth -7", 0ms, 10s},
        {MIDDLEGAME, "go depth 255", 1000ms, margin},
        {START, "go depth 99999999999999999999", 500ms, margin},
        {START, "go movetime 0", 0ms, margin},
        {MIDDLEGAME, "go movetime -250", 0ms, margin},
        {START, "go movetime 99999999999999999999", 500ms, margin},
        {START, "go wtime 0", 0ms, margin},
        {BLACK_TO_MOVE, "go wtime 0 btime 0 winc 0 binc 0", 0ms, margin},
        {START, "go wtime -1000 btime -1000 winc -500 binc -500", 0ms, margin},
        {BLACK_TO_MOVE, "go wtime 100000 btime -1 binc -99999999999999999999", 0ms, margin},
        // The first go of a game with no time at all: no finite time ratio.
        {START, "go wtime 0 btime 0 movestogo 1", 0ms, margin},
        {MIDDLEGAME, "go wtime 3 btime 3 movestogo 1", 0ms, margin},
        {BLACK_TO_MOVE, "go wtime 50 btime 20 winc 10 binc 10 movestogo 1", 0ms, margin},
        {START, "go wtime -40 winc -40 movestogo 1", 0ms, margin},
        {START, "go wtime 20 movestogo -5", 0ms, margin},
        {START, "go wtime 99999999999999999999 movestogo 1", 500ms, margin},
        {MIDDLEGAME, "go wtime 99999999999999999999 winc 99999999999999999999", 500ms, margin},
    };
    UciEngine engine;
    for (const GoCase& c : cases)
        expect_one_legal_answer(engine, c);
}

// A line that ends in mate or stalemate gives the deep iterations nothing to
// deepen: they must stay cheap and end.
TEST(DepthAndTimeExtremes, DeepSearchOfAMateInOne) {
    const std::vector<std::string> positions[] = {
        {"fen", "k7/8/1K6/8/8/8/8/7R", "w", "-", "-", "0", "1"},
        {"fen", "7K/8/6k1/8/8/8/8/r7", "b", "-", "-", "0", "1"},
    };
    for (const auto& position : positions) {
        UciEngine engine;
        engine.send(position_command(position));
        const auto lines = engine.search("go depth 120", 60s);
        ASSERT_FALSE(bestmove_of(lines).empty()) << position[1];
        EXPECT_TRUE(is_legal(position, bestmove_of(lines))) << position[1];
        std::string score;
        for (const std::string& line : lines)
            if (line.find(" score ") != std::string::npos) score = line;
        EXPECT_NE(score.find(" score mate 1 "), std::string::npos) << score;
        engine.ready();
    }
}

} // namespace
