// The engine searching over the protocol: limits, stop, ponder, output lines.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine_session.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// regex_match needs the whole line to fit. An exact score leaves the bound word empty but keeps
// the spaces on both sides of it, so "score cp 20  time 5" has two spaces. At least one move must
// follow pv, which keeps out the lines of a root without a move.
const std::regex pv_line(
    R"(info depth \d+ seldepth \d+ score (cp -?\d+|mate -?\d+) (upperbound|lowerbound|) time \d+ nodes \d+ nps \d+ pv \S+( \S+)*?( cpuload \d+)?)");
const std::regex time_line(R"(info time \d+ nodes \d+ nps \d+ cpuload \d+)");
const std::regex depth_line(R"(info depth \d+)");
const std::regex currmove_line(R"(info currmove \S+ currmovenumber \d+)");
// NULL stands alone, while a move must come with a ponder entry, which may itself be NULL:
// "bestmove e2e4 ponder NULL" fits, "bestmove e2e4" does not.
const std::regex bestmove_line(R"(bestmove (NULL|\S+ ponder \S+))");

// Reports each line that fits none of the five formats and goes on with the rest. A readyok is not
// among them, so lines collected across an isready would fail here.
void expect_known_formats(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        const bool known = std::regex_match(line, pv_line) || std::regex_match(line, time_line) ||
                           std::regex_match(line, depth_line) ||
                           std::regex_match(line, currmove_line) ||
                           std::regex_match(line, bestmove_line);
        EXPECT_TRUE(known) << line;
    }
}

// Both searches run on one engine and one position, so the second also shows that ending at a
// depth leaves it ready for another go.
TEST(Search, DepthLimitsEndAfterTheirIteration) {
    UciEngine engine;
    engine.send("position startpos");
    const auto shallow = engine.search("go depth 1");
    expect_known_formats(shallow);
    EXPECT_EQ(count_prefix(shallow, "bestmove"), 1);
    // Without a clock the 32-bit engine analyses and shows every new best
    // move; the 64-bit engine writes only the line of its answer at this depth.
    if (!is_32bit_engine()) {
        ASSERT_EQ(shallow.size(), 2u);
        // The space after the 1 keeps depths such as 10 from matching.
        EXPECT_EQ(shallow[0].rfind("info depth 1 ", 0), 0u) << shallow[0];
    }
    EXPECT_TRUE(is_legal({"startpos"}, words(shallow.back())[1]));
    // With a single line the unsigned index size() - 2 would wrap around, so the test has to end
    // here.
    ASSERT_GE(shallow.size(), 2u);
    const std::string answer_line = shallow[shallow.size() - 2];
    // The move has to stand directly after pv: the last line shown before the answer must begin
    // with the move that is then played.
    EXPECT_NE(answer_line.find(" pv " + bestmove_of(shallow)), std::string::npos) << answer_line;

    const auto deeper = engine.search("go depth 6");
    expect_known_formats(deeper);
    EXPECT_EQ(count_prefix(deeper, "bestmove"), 1);
    // The limit is inclusive: iteration 6 has to be seen and iteration 7 must not begin to report.
    EXPECT_GE(count_prefix(deeper, "info depth 6"), 1);
    EXPECT_EQ(count_prefix(deeper, "info depth 7"), 0);
    EXPECT_TRUE(is_legal({"startpos"}, words(deeper.back())[1]));
    engine.ready();
}

TEST(Search, MovetimeIsKept) {
    UciEngine engine;
    engine.send("position startpos moves e2e4 e7e5");
    // Taken before the go is sent, so the window of 100 ms either way also covers the trip to the
    // engine and back. The 5 s given to the search only bound the wait.
    const auto start = Clock::now();
    const auto lines = engine.search("go movetime 1000", 5s);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GE(seconds, 0.9);
    EXPECT_LE(seconds, 1.1);
    expect_known_formats(lines);
    EXPECT_TRUE(is_legal({"startpos", "moves", "e2e4", "e7e5"}, words(lines.back())[1]));
}

// The ponder case offers a clock of 1000 ms and is left alone for 1500 ms, so an engine that let
// that clock run would have answered before the stop.
TEST(Search, InfiniteAndPonderRunUntilStop) {
    for (const char* go : {"go infinite", "go ponder wtime 1000 btime 1000"}) {
        UciEngine engine;
        engine.send("setoption name Ponder value true");
        engine.send("position startpos");
        engine.send(go);
        // Far beyond any planned time: still searching.
        std::this_thread::sleep_for(1500ms);
        engine.ready();
        const auto start = Clock::now();
        engine.send("stop");
        // The read waits up to 2 s although 500 ms are allowed, so a late answer fails as late and
        // not as missing.
        const auto lines = engine.read_until("bestmove", 2s);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("bestmove ", 0), 0u) << go;
        EXPECT_LT(Clock::now() - start, 500ms) << go;
        expect_known_formats(lines);
        EXPECT_TRUE(is_legal({"startpos"}, words(lines.back())[1]));
    }
}

TEST(Search, PonderhitUnderEachPolicy) {
    struct Case {
        const char* policy;
        bool stops_at_once;
    };
    // Sometimes stops only on an easy move: from the start position there is none.
    for (const Case c : {Case{"Always", true}, Case{"Never", false}, Case{"Sometimes", false}}) {
        UciEngine engine;
        engine.send("setoption name Ponder value true");
        engine.send(std::string("setoption name Move on Ponderhit value ") + c.policy);
        engine.send("position startpos");
        engine.send("go ponder wtime 30000 btime 30000");
        std::this_thread::sleep_for(300ms);
        engine.send("ponderhit");
        // Where the search must go on, the wait has to end well before the planned time on a 30 s
        // clock, or an ordinary timed answer would be taken for one given at once.
        const auto lines = engine.read_until("bestmove", c.stops_at_once ? 500ms : 100ms);
        // A wait that runs out can leave only info lines, or no line, so the last line decides
        // whether an answer came.
        const bool answered = !lines.empty() && lines.back().rfind("bestmove", 0) == 0;
        EXPECT_EQ(answered, c.stops_at_once) << c.policy;
        if (!answered) {
            // The planned time now runs: the answer comes without a stop.
            const auto rest = engine.read_until("bestmove", 20s);
            ASSERT_FALSE(rest.empty()) << c.policy;
            EXPECT_EQ(rest.back().rfind("bestmove ", 0), 0u) << c.policy;
        }
    }
}

// The position sent during the search holds nothing but two kings. Were it accepted, the answer
// would be a king move such as a1b2, which is illegal at the start, and the final legality check
// would fail.
TEST(Search, CommandsDuringASearch) {
    UciEngine engine;
    engine.send("position startpos");
    engine.send("go infinite");
    std::this_thread::sleep_for(200ms);
    // isready is answered at once and the search goes on; other commands are dropped.
    engine.send("position fen 8/8/8/8/8/8/8/K6k w - - 0 1");
    // If this go were obeyed, its single iteration would soon end in a bestmove, which the count
    // taken at readyok has to show as zero.
    engine.send("go depth 1");
    const auto start = Clock::now();
    engine.send("isready");
    const auto ready = engine.read_until("readyok", 1s);
    ASSERT_FALSE(ready.empty());
    EXPECT_EQ(ready.back(), "readyok");
    EXPECT_LT(Clock::now() - start, 500ms);
    EXPECT_EQ(count_prefix(ready, "bestmove"), 0);
    engine.send("stop");
    const auto lines = engine.read_until("bestmove", 2s);
    ASSERT_FALSE(lines.empty());
    // The dropped position command left the start position in place.
    EXPECT_TRUE(is_legal({"startpos"}, words(lines.back())[1]));
    // quit during a search ends the process without a result line.
    engine.send("go infinite");
    std::this_thread::sleep_for(200ms);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(2s), 0);
    std::vector<std::string> after;
    // Lines written before the exit can still be waiting, so they are drained until a read brings
    // none; only then does the count of bestmove lines mean anything.
    while (auto line = engine.read_line(200ms))
        after.push_back(*line);
    EXPECT_EQ(count_prefix(after, "bestmove"), 0);
}

// No stop is sent at any point: the search is infinite, so a bestmove within 2 s can only be the
// work of ucinewgame.
TEST(Search, UcinewgameDuringASearchActsAsStop) {
    UciEngine engine;
    engine.send("position startpos");
    engine.send("go infinite");
    std::this_thread::sleep_for(200ms);
    engine.send("ucinewgame");
    const auto lines = engine.read_until("bestmove", 2s);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("bestmove ", 0), 0u);
}

// A Windows controller ends its lines in a carriage return and a line feed,
// also those read by the poll of a running search.
TEST(Search, WindowsLineEndsDuringASearch) {
    UciEngine engine;
    // Both lines go out in one write, and the isready, stop and quit below arrive while the search
    // runs. A carriage return left on a word, as in "stop\r", would keep the command from being
    // recognised, and the answer would not come.
    engine.send_raw("position startpos moves e2e4\r\ngo infinite\r\n");
    std::this_thread::sleep_for(200ms);
    engine.send_raw("isready\r\n");
    const auto ready = engine.read_until("readyok", 1s);
    ASSERT_FALSE(ready.empty());
    EXPECT_EQ(ready.back(), "readyok");
    engine.send_raw("stop\r\n");
    const auto lines = engine.read_until("bestmove", 2s);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(is_legal({"startpos", "moves", "e2e4"}, bestmove_of(lines))) << last_of(lines);
    engine.send_raw("go infinite\r\n");
    std::this_thread::sleep_for(200ms);
    engine.send_raw("quit\r\n");
    EXPECT_EQ(engine.wait_exit(2s), 0);
}

// The controller goes away while the engine thinks: the poll sees the end of
// its input, and the engine ends as on quit.
TEST(Search, EndOfInputDuringASearchEndsTheProcess) {
    UciEngine engine;
    engine.send("position startpos");
    engine.send("go infinite");
    std::this_thread::sleep_for(200ms);
    // Neither stop nor quit is sent, so the closed input is the one thing that can end this
    // infinite search.
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(2s), 0);
}

TEST(Search, RootsWithoutAMoveAnswerNull) {
    const struct {
        const char* position;
        const char* score_line; // the line before the answer, up to its time; none: ""
    } cases[] = {
        // Fool's mate: White is checkmated.
        {"position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
         "info depth 0 seldepth 1 score mate 0  time "},
        // Stalemate.
        {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
         "info depth 0 seldepth 1 score cp 0  time "},
        // No king for White: nothing to search.
        {"position fen 7k/8/8/8/8/8/8/8 w - - 0 1", ""},
    };
    // The line must end after nps: there is no pv part, since there is no move to show, and no
    // node is counted.
    const std::regex no_move_line(
        R"(info depth 0 seldepth 1 score (mate|cp) 0  time \d+ nodes 0 nps 0)");
    for (const auto& c : cases) {
        UciEngine engine;
        engine.send(c.position);
        engine.ready();
        const auto lines = engine.search("go depth 5", 5s);
        ASSERT_FALSE(lines.empty()) << c.position;
        EXPECT_EQ(lines.back(), "bestmove NULL") << c.position;
        const bool scored = *c.score_line != 0;
        // Although go asks for depth 5, a scored root writes one info line in all, with no line
        // for any iteration; without a king there is not even a score.
        ASSERT_EQ(count_prefix(lines, "info"), scored ? 1 : 0) << c.position;
        if (!scored) continue;
        const std::string& line = lines[lines.size() - 2];
        EXPECT_EQ(line.rfind(c.score_line, 0), 0u) << line;
        EXPECT_TRUE(std::regex_match(line, no_move_line)) << line;
    }
}

TEST(Search, PrincipalVariationIsALegalLine) {
    UciEngine engine;
    // Kept as separate words because the legality check takes them so; the command joins the same
    // words with spaces.
    const std::vector<std::string> fen = {
        "fen", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R", "w", "KQkq", "-", "2", "3"};
    std::string command = "position";
    for (const auto& w : fen)
        command += " " + w;
    engine.send(command);
    const auto lines = engine.search("go movetime 1500", 5s);
    expect_known_formats(lines);
    // Counts the lines really checked. Without it, a search that wrote no variation at all would
    // pass.
    int checked = 0;
    for (const std::string& line : lines) {
        if (!std::regex_match(line, pv_line)) continue;
        std::vector<std::string> w = words(line);
        std::vector<std::string> pv;
        size_t i = 0;
        // The loop needs no bound, because a line that matched pv_line contains the word pv.
        while (w[i] != "pv")
            ++i;
        // Stops at cpuload, or that word and its number would be taken for moves and fail as
        // illegal.
        for (++i; i < w.size() && w[i] != "cpuload"; ++i)
            pv.push_back(w[i]);
        expect_legal_line(fen, pv);
        ++checked;
    }
    EXPECT_GT(checked, 0) << "a search of 1.5 s writes its principal variation";
}

} // namespace
