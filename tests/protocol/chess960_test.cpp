// Chess960 over the protocol: the castling text both ways, the castling
// rights that name no rook, and the standard game with the option on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_session.h"

namespace {

// What the engine wrote before answering isready.
std::vector<std::string> lines_before_readyok(UciEngine& engine) {
    engine.send("isready");
    std::vector<std::string> lines = engine.read_until("readyok");
    if (!lines.empty() && lines.back() == "readyok")
        lines.pop_back();
    else
        ADD_FAILURE() << "no readyok";
    return lines;
}

struct CastlingText {
    const char* why;
    bool chess960;
    std::string position;
    const char* go;
    const char* bestmove;
};

const std::string STANDARD = "fen r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
// King f1 beside its rook on g1; Black's king on b8, its rook on a8.
const std::string SWAP = "fen rk2q3/pp3ppp/8/8/8/8/PP3PPP/3Q1KR1 w Ga - 0 1";

const CastlingText castling_texts[] = {
    {"standard text written", false, STANDARD, "go depth 2 searchmoves e1g1", "e1g1"},
    {"king takes rook written", true, STANDARD, "go depth 2 searchmoves e1h1", "e1h1"},
    {"king takes rook, long", true, STANDARD, "go depth 2 searchmoves e1a1", "e1a1"},
    {"king and rook swap", true, SWAP, "go depth 2 searchmoves f1g1", "f1g1"},
    // The king stands on g1 only after castling was read from the move list.
    {"standard text read", false, STANDARD + " moves e1g1 e8g8", "go depth 2 searchmoves g1h1",
     "g1h1"},
    {"king takes rook read", true, STANDARD + " moves e1h1 e8a8", "go depth 2 searchmoves g1h1",
     "g1h1"},
    {"swap read, then Black castles long from b8", true, SWAP + " moves f1g1 b8a8",
     "go depth 2 searchmoves g1h1", "g1h1"},
    {"Black's castling written", true, SWAP + " moves d1e2", "go depth 2 searchmoves b8a8", "b8a8"},
};

TEST(Chess960, CastlingTextBothWays) {
    for (const CastlingText& c : castling_texts) {
        SCOPED_TRACE(c.why);
        UciEngine engine;
        engine.send(std::string("setoption name UCI_Chess960 value ") +
                    (c.chess960 ? "true" : "false"));
        engine.send("position " + c.position);
        EXPECT_EQ(bestmove_of(engine.search(c.go)), c.bestmove);
    }
}

TEST(Chess960, RightsThatNameNoRookAreReported) {
    const char* const fens[] = {
        "4k3/8/8/8/8/8/8/4K2R w HA - 0 1",  // no rook on a1
        "4k3/8/8/8/8/8/8/R3K3 w K - 0 1",   // no rook beyond the king
        "4k3/8/8/8/8/8/4K3/R6R w HA - 0 1", // the king off its back rank
        "1k6/8/8/8/8/8/8/4K1RR w HG - 0 1", // two rooks for one right
        "r3k3/8/8/8/8/8/8/4K3 w h - 0 1",   // a Black right without a rook
    };
    for (const char* fen : fens) {
        UciEngine engine;
        engine.send("setoption name UCI_Chess960 value true");
        engine.send(std::string("position fen ") + fen);
        EXPECT_EQ(lines_before_readyok(engine),
                  std::vector<std::string>{"error positional: illegal castling"})
            << fen;
    }
    // Read the Chess960 way, a right the king and rook really have is fine.
    UciEngine engine;
    engine.send("setoption name UCI_Chess960 value true");
    engine.send("position fen 1k6/8/8/8/8/8/8/R2K2RR w GA - 0 1");
    EXPECT_EQ(lines_before_readyok(engine), std::vector<std::string>{});
    // The right that failed never castles: only the king's step is left.
    engine.send("position fen 4k3/8/8/8/8/8/8/R3K3 w K - 0 1");
    lines_before_readyok(engine);
    EXPECT_EQ(bestmove_of(engine.search("go depth 2 searchmoves e1a1 e1h1 e1f1")), "e1f1");
}

// The castling moves of a line, in standard text.
std::string standard_text(std::string line) {
    const std::pair<std::string, std::string> castling[] = {
        {"e1h1", "e1g1"}, {"e1a1", "e1c1"}, {"e8h8", "e8g8"}, {"e8a8", "e8c8"}};
    for (const auto& [chess960, standard] : castling)
        for (size_t at; (at = line.find(chess960)) != std::string::npos;)
            line.replace(at, 4, standard);
    return line;
}

// The last line with a principal variation, without its clock fields.
std::string last_line_without_times(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->find(" pv ") == std::string::npos) continue;
        std::string kept;
        const std::vector<std::string> w = words(*it);
        for (size_t i = 0; i < w.size(); ++i) {
            if (w[i] == "time" || w[i] == "nps" || w[i] == "cpuload") {
                ++i;
                continue;
            }
            kept += w[i] + " ";
        }
        return kept;
    }
    return "";
}

TEST(Chess960, TheStandardGameSearchesAlikeWithTheOptionOn) {
    std::string answers[2];
    for (int on = 0; on < 2; ++on) {
        UciEngine engine;
        engine.send(std::string("setoption name UCI_Chess960 value ") + (on ? "true" : "false"));
        engine.send("ucinewgame");
        engine.send(std::string("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 ") +
                    (on ? "e1h1" : "e1g1") + " f8c5 d2d3");
        const std::vector<std::string> lines = engine.search("go depth 9");
        answers[on] = standard_text(last_line_without_times(lines) + bestmove_of(lines));
    }
    EXPECT_NE(answers[0], "");
    EXPECT_EQ(answers[0], answers[1]);
}

} // namespace
