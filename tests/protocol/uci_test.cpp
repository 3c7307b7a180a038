/*
 * Starts the engine as a separate process and checks, line by line, what it writes for given
 * input. A test sends its commands and then usually isready: as the tests rely on answers coming
 * in order, the lines before readyok belong to the earlier commands, and an empty list shows that
 * they were met with silence. Raw sends cover line endings and input that stops without a line
 * feed, and the last two tests also check the exit status.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_process.h"

namespace {

using std::chrono::milliseconds;

// An engine past its three banner lines.
struct Engine : EngineProcess {
    // Left unread, the banner would be taken for the first answers and upset the exact
    // comparisons.
    Engine() : EngineProcess(engine_path()) {
        for (int i = 0; i < 3; ++i)
            read_line();
    }

    // Sends isready and returns every line written before readyok.
    std::vector<std::string> lines_before_readyok() {
        send("isready");
        std::vector<std::string> lines = read_until("readyok");
        // The terminator comes back as the last element and is removed, so a silent engine gives
        // an empty list. ADD_FAILURE marks the test as failed without leaving it, which also works
        // in a function that returns a value.
        if (!lines.empty() && lines.back() == "readyok")
            lines.pop_back();
        else
            ADD_FAILURE() << "no readyok";
        return lines;
    }
};

// EXPECT_EQ cannot deduce a type from a bare {}, so the empty list gets a name.
const std::vector<std::string> NOTHING;

} // namespace

TEST(Uci, IdentificationAndOptionsOfTheBuild) {
    Engine engine;
    engine.send("uci");
    std::vector<std::string> expected =
        is_32bit_engine() ? std::vector<std::string>{"id name Quendrel 0.09 w32",
                                                     "id author Brasnovar, Kelmisto, Tavrino",
                                                     "id date 92th and 93rd year from Revolution",
                                                     "id dedication To Merrowan"}
                          : std::vector<std::string>{"id name Quendrel 09Ve x64 SSE4.2",
                                                     "id author Brasnovar, Kelmisto, Tavrino"};
    // The vectors are compared element by element, so the order of the options counts too.
    for (const char* option : {"option name Hash type spin default 128 min 4 max 16384",
                               "option name Ponder type check default false",
                               "option name Move on Ponderhit type combo var Never var "
                               "Sometimes var Always default Sometimes",
                               "option name Move Overhead type spin default 50 min 0 max 5000",
                               "option name MultiPV type spin default 1 min 1 max 256",
                               "option name Clear Hash type button",
                               "option name Threads type spin default 1 min 1 max 256",
                               "option name UCI_Chess960 type check default false", "uciok"})
        expected.push_back(option);
    EXPECT_EQ(engine.read_until("uciok"), expected);
    EXPECT_EQ(engine.lines_before_readyok(), NOTHING);
}

TEST(Uci, OtherLinesAreIgnoredWithoutOutput) {
    Engine engine;
    // Whole-line words only: a trailing or leading blank, other case or
    // extra letters make a different line.
    for (const char* line :
         {"",          "debug on",  "register later", "isready ",      " isready",
          "ISREADY",   "uci ",      "ucinewgamex",    "quit ",         "quitx",
          " quit",     "stopp",     "xyzzy",          "ponderhit now", "\t",
          "position",  "positionx", "setoption",      "stop",          "ponderhit",
          "ucinewgame"})
        engine.send(line);
    // If "uci " were taken for uci, its id lines would show up here. The plain stop, ponderhit and
    // ucinewgame must be silent as well, with no search running.
    EXPECT_EQ(engine.lines_before_readyok(), NOTHING);
    EXPECT_FALSE(engine.wait_exit(milliseconds(50)));
}

TEST(Uci, CarriageReturnsBeforeTheLineFeedAreDropped) {
    Engine engine;
    // A carriage return that stayed in the line would make it a different word, and no uciok would
    // follow.
    engine.send_raw("uci\r\n");
    EXPECT_EQ(engine.read_until("uciok").back(), "uciok");
    engine.send_raw("isready\r\n");
    // value_or turns a missing line into an ordinary mismatch.
    EXPECT_EQ(engine.read_line().value_or(""), "readyok");
}

TEST(Uci, SetoptionWritesNothing) {
    Engine engine;
    // Covers values at and outside the limits of 4 and 16384, a number too long for any integer
    // type, a missing value and misplaced words. Only the silence is checked, not which value was
    // taken.
    for (const char* line :
         {"setoption name Hash value 64", "setoption name Hash value 4",
          "setoption name Hash value 3", "setoption name Hash value 20000",
          "setoption name Hash value 999999999999999999999999", "setoption name Hash",
          "setoption name Ponder value true", "setoption name Ponder value TRUE",
          "setoption name Move on Ponderhit value Always", "setoption name Unknown value 1",
          "setoption value 1 name Hash", "setoptionname Hash value 16"})
        engine.send(line);
    EXPECT_EQ(engine.lines_before_readyok(), NOTHING);
}

TEST(Uci, PositionDiagnostics) {
    Engine engine;
    struct Case {
        const char* command;
        std::vector<std::string> lines;
    };
    // The cases share one engine and run in this order. With only a king on e1 and a rook on h1,
    // KQkq claims rights without their rooks; the queen on a4 sees e8 through b5, c6 and d7 while
    // White is to move.
    const Case cases[] = {
        {"position startpos", {}},
        {"position startpos moves e2e4 e7e5 xx g1f3", {}},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4", {}},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1",
         {"error positional: king white != 1", "error positional: king black != 1"}},
        // Letters of "garbage" that are pieces land on the board: a rook and a bishop.
        {"position fen garbage",
         {"error positional: king white != 1", "error positional: king black != 1"}},
        {"position fen 4k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", {"error positional: illegal castling"}},
        {"position fen 4k3/8/8/8/Q7/8/8/4K3 w - - 0 1", {"error positional: white captures king"}},
        {"position fen 4k3/8/8/8/8/8/8/4K3", {}},
        {"position fen",
         {"error positional: king white != 1", "error positional: king black != 1"}},
        {"position moves e1e2", {}},
        {"position", {}},
    };
    for (const Case& c : cases) {
        engine.send(c.command);
        EXPECT_EQ(engine.lines_before_readyok(), c.lines) << c.command;
    }
}

TEST(Uci, OverlongLinesArriveInPieces) {
    Engine engine;
    // 65535 characters make one line; what follows is a line of its own.
    engine.send(std::string(65535, 'x') + "isready");
    EXPECT_EQ(engine.read_line().value_or(""), "readyok");
    engine.send(std::string(65535, 'x'));
    // Three pieces of 65535 and a rest of 3395 characters, none of them a command.
    engine.send(std::string(200000, 'y'));
    std::string long_position = "position startpos moves";
    // Each round adds 20 characters and brings the knights home, so the line has 60023 characters
    // and still fits in one piece.
    for (int i = 0; i < 3000; ++i)
        long_position += " g1f3 g8f6 f3g1 f6g8";
    engine.send(long_position);
    // Fields beyond their 1023 characters are cut, here within one line and across two.
    engine.send("position fen 4k3/8/8/8/8/8/8/4K3" + std::string(60000, '1') + " w " +
                std::string(3000, 'K'));
    // 100034 characters: the last 34499 arrive as a separate line, which must stay silent.
    engine.send("position fen 4k3/8/8/8/8/8/8/4K3" + std::string(100000, '1') + " w");
    // The castling field was read: K without a rook on h1.
    EXPECT_EQ(engine.lines_before_readyok(),
              std::vector<std::string>{"error positional: illegal castling"});
}

TEST(Uci, QuitEndsAtOnce) {
    Engine engine;
    engine.send("quit");
    engine.send("isready");
    EXPECT_EQ(engine.wait_exit(), 0);
    // Read after the exit, so a late readyok would already have been written.
    EXPECT_FALSE(engine.read_line(milliseconds(100)));
}

TEST(Uci, EndOfInputEndsLikeQuit) {
    Engine engine;
    engine.send("isready");
    EXPECT_EQ(engine.read_line().value_or(""), "readyok");
    // The last line needs no line feed.
    engine.send_raw("isready");
    // Closing the input is what completes the pending isready.
    engine.close_input();
    EXPECT_EQ(engine.read_line().value_or(""), "readyok");
    EXPECT_EQ(engine.wait_exit(), 0);
}
