// Searches that run out of iterations before they are told to end: under go
// infinite the answer waits for stop, under go ponder for ponderhit or stop,
// while the engine still answers isready, acts on ucinewgame and quit, and
// sleeps on its input instead of spinning. And the final line of a search
// stopped before any iteration finished.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine_session.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Rh8 mates at once: the iterations run out within milliseconds.
const std::vector<std::string> MATE_IN_ONE = {"fen", "k7/8/1K6/8/8/8/8/7R", "w", "-", "-", "0",
                                              "1"};

// Processor time of a process, user and system, in seconds.
double cpu_seconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name (which is in parentheses).
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;)
        fields.push_back(f);
    if (fields.size() < 13) return 0;
    return double(std::stoll(fields[11]) + std::stoll(fields[12])) / double(sysconf(_SC_CLK_TCK));
}

// Starts the search and checks that it holds its answer, answering isready.
void expect_held(UciEngine& engine, const std::string& go) {
    engine.send(position_command(MATE_IN_ONE));
    engine.ready();
    engine.send(go);
    const auto early = lines_within(engine, 400ms);
    EXPECT_EQ(count_prefix(early, "bestmove"), 0) << go << ": " << last_of(early);
    engine.send("isready");
    const auto ready = engine.read_until("readyok", 2s);
    ASSERT_FALSE(ready.empty()) << go;
    EXPECT_EQ(ready.back(), "readyok") << go;
    EXPECT_EQ(count_prefix(ready, "bestmove"), 0) << go;
}

// Exactly one answer, Rh8, soon after the command that releases it; none later.
void expect_one_answer_after(UciEngine& engine, const std::string& release) {
    engine.send(release);
    const auto lines = engine.read_until("bestmove", 2s);
    ASSERT_EQ(bestmove_of(lines), "h1h8") << release << ": " << last_of(lines);
    engine.send("isready");
    const auto after = engine.read_until("readyok", 2s);
    EXPECT_EQ(count_prefix(after, "bestmove"), 0) << release << ": a second bestmove";
}

TEST(HeldAnswer, InfiniteWaitsForStop) {
    UciEngine engine;
    expect_held(engine, "go infinite");
    // While it waits the engine sleeps on its input.
    const double before = cpu_seconds(engine.pid());
    std::this_thread::sleep_for(1s);
    EXPECT_LT(cpu_seconds(engine.pid()) - before, 0.3) << "spinning while the answer waits";
    // Commands other than those a search acts on are dropped as during a search.
    engine.send("position startpos");
    engine.send("go depth 1");
    expect_one_answer_after(engine, "stop");
}

// Only "infinite" holds the answer: a go without limits, or with a limit the
// engine does not know, answers when its iterations end.
TEST(HeldAnswer, GoWithoutInfiniteAnswersWhenTheIterationsEnd) {
    UciEngine engine;
    for (const char* go : {"go", "go nodes 1000"}) {
        engine.send(position_command(MATE_IN_ONE));
        engine.ready();
        engine.send(go);
        const auto lines = engine.read_until("bestmove", 5s);
        ASSERT_FALSE(lines.empty()) << go;
        EXPECT_EQ(bestmove_of(lines), "h1h8") << go << ": " << last_of(lines);
    }
}

TEST(HeldAnswer, UcinewgameAndQuitActAsDuringTheSearch) {
    UciEngine engine;
    expect_held(engine, "go infinite");
    expect_one_answer_after(engine, "ucinewgame");
    expect_held(engine, "go infinite");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(2s), 0);
    std::vector<std::string> after;
    while (auto line = engine.read_line(200ms))
        after.push_back(*line);
    EXPECT_EQ(count_prefix(after, "bestmove"), 0);
}

TEST(HeldAnswer, PonderWaitsForPonderhitUnderEachPolicyOrForStop) {
    for (const char* policy : {"Always", "Sometimes", "Never"}) {
        UciEngine engine;
        engine.send("setoption name Ponder value true");
        engine.send(std::string("setoption name Move on Ponderhit value ") + policy);
        expect_held(engine, "go ponder wtime 60000 btime 60000");
        const auto start = Clock::now();
        expect_one_answer_after(engine, "ponderhit");
        EXPECT_LT(Clock::now() - start, 1s) << policy << ": the answer is due at once";
        expect_held(engine, "go ponder wtime 60000 btime 60000");
        expect_one_answer_after(engine, "stop");
    }
}

// Without Ponder a go ponder is an ordinary timed search: nothing to wait for.
TEST(HeldAnswer, PonderWithoutTheOptionAnswersAtOnce) {
    UciEngine engine;
    engine.send(position_command(MATE_IN_ONE));
    const auto lines = engine.search("go ponder wtime 60000 btime 60000", 2s);
    EXPECT_EQ(bestmove_of(lines), "h1h8") << last_of(lines);
}

// Fourteen queens: the first root move's quiescence alone runs past the
// first poll, which reads the stop before any iteration has finished. The
// answer comes with a line at depth 0: the root's static score and the
// move played.
TEST(HeldAnswer, AStopBeforeTheFirstIterationShowsTheStaticScoreAtDepthZero) {
    const std::vector<std::string> queens = {
        "fen", "k7/8/qqqqqqq1/8/8/1QQQQQQQ/8/7K", "w", "-", "-", "0", "1"};
    UciEngine engine;
    engine.send(position_command(queens));
    engine.ready();
    engine.send_raw("go infinite\nstop\n");
    const auto lines = engine.read_until("bestmove", 10s);
    const std::string answer = bestmove_of(lines);
    ASSERT_FALSE(answer.empty()) << last_of(lines);
    EXPECT_TRUE(is_legal(queens, answer));
    ASSERT_EQ(count_prefix(lines, "info"), 1) << last_of(lines);
    const std::string& line = lines[lines.size() - 2];
    EXPECT_EQ(line.rfind("info depth 0 seldepth ", 0), 0u) << line;
    EXPECT_NE(line.find(" score cp "), std::string::npos) << line;
    EXPECT_NE(line.find(" pv " + answer), std::string::npos) << line;
}

} // namespace
