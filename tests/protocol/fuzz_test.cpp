// Generated command streams, valid and broken, against a running engine: it
// must stay alive, answer every isready, give exactly one bestmove for every
// go it searches, and write nothing but the lines of its protocol.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

using namespace std::chrono_literals;

// The pieces join into one pattern whose outer group opens in the first and closes in the last.
// regex_match needs the whole line to fit, so a new kind of output line needs its own alternative
// here. The empty choice beside upperbound and lowerbound means an exact score is followed by two
// spaces: "score cp 12  time 5".
const std::regex allowed_line(
    R"((Quendrel .*|[A-Z][a-z]{2} [ 0-9]\d \d{4} \d\d:\d\d:\d\d|basic windows version by Drubel, improved by Ostwick)"
    R"(|id (name|author|date|dedication) .*|option name .*|uciok|readyok|error positional: .*)"
    R"(|info depth \d+|info currmove \S+ currmovenumber \d+|info time \d+ nodes \d+ nps \d+ cpuload \d+)"
    R"(|info (multipv \d+ )?depth \d+ seldepth \d+ score (cp|mate) -?\d+ (upperbound|lowerbound|) time \d+ nodes \d+ nps \d+( pv .*)?( cpuload \d+)?)"
    R"(|bestmove (NULL|\S+ ponder \S+)))");

// The fifth position is checkmate, so a search there has no move to find. The last two name
// castling rooks by file.
const char* const fens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/4k3/8/2K5/8/3P4/8 b - - 0 1",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1",
    "nrbkqrnb/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQfb - 0 1",
};

// Every choice draws from the one random_, so the seed fixes the stream, and one more draw
// anywhere changes all that follows.
class Generator {
  public:
    explicit Generator(uint32_t seed) : random_(seed) {}

    // n must be above zero. The remainder is taken unsigned, so below(5) gives 0 to 4 and never a
    // negative index.
    int below(int n) { return int(random_() % uint32_t(n)); }
    bool chance(int percent) { return below(100) < percent; }

    std::string number() {
        static const char* const odd[] = {"0",
                                          "-1",
                                          "1",
                                          "-0",
                                          "+5",
                                          "99999999999999999999999",
                                          "-99999999999999999999",
                                          "2147483648",
                                          "4294967296",
                                          "9223372036854775807",
                                          "12abc",
                                          "",
                                          "0x10",
                                          " 7"};
        // Four in ten are awkward: signs, values too big for 32 or 64 bits, trailing letters, or
        // no text at all.
        if (chance(40)) return odd[below(int(std::size(odd)))];
        return std::to_string(below(chance(50) ? 100 : 100000));
    }

    std::string junk(int length) {
        std::string s;
        for (int i = 0; i < length; ++i) {
            char c = char(below(256));
            // A line feed would split the junk into two commands, so it is replaced, and the
            // length stays as asked.
            if (c == '\n' || c == '\r' || c == '\0') c = 'x';
            s += c;
        }
        return s;
    }

    std::string square() {
        std::string s;
        // One time in twenty each range widens from 8 to 12, giving files up to l and rank
        // characters up to '<', which is '1' + 11.
        s += char('a' + below(chance(95) ? 8 : 12));
        s += char('1' + below(chance(95) ? 8 : 12));
        return s;
    }

    std::string move_word() {
        std::string m = square() + square();
        if (chance(10)) m += "qrbnkx"[below(6)];
        if (chance(3)) m = junk(below(12));
        return m;
    }

    std::string fen() {
        std::string f = fens[below(int(std::size(fens)))];
        if (chance(50)) return f;
        // Break it: cut, garble or stretch a piece of it.
        switch (below(5)) {
        case 0:
            // The + 1 lets the cut keep the whole text as well as nothing.
            return f.substr(0, size_t(below(int(f.size()) + 1)));
        case 1:
            // Adding 0 to 94 to a space covers the printable characters up to '~'.
            f[size_t(below(int(f.size())))] = char(' ' + below(95));
            return f;
        case 2:
            return f + " " + junk(below(20));
        case 3:
            // Up to 299 copies of a single character stand in place of the board.
            return std::string(size_t(below(300)), "pK8/"[below(4)]) + " w - - 0 1";
        default:
            return "8/8/8/8/8/8/8/8 " + std::string(chance(50) ? "w" : "b") + " KQkq e3 0 1";
        }
    }

    std::string position() {
        std::string line = "position";
        if (chance(5)) return line;
        if (chance(40)) {
            line += " startpos";
        } else {
            line += " fen ";
            line += fen();
        }
        if (chance(60)) {
            line += " moves";
            // The rare long list makes a line of about 7500 characters. The moves are not checked
            // for legality.
            const int n = chance(5) ? 1500 : below(12);
            for (int i = 0; i < n; ++i) {
                line += ' ';
                line += move_word();
            }
        }
        return line;
    }

    std::string setoption() {
        static const char* const names[] = {
            "Hash",       "Ponder",  "Move on Ponderhit", "hash",       "Foo",     "",
            "Hash value", "MultiPV", "Move Overhead",     "Clear Hash", "Threads", "UCI_Chess960"};
        static const char* const values[] = {"true",  "false",  "yes",       "0", "1",
                                             "Never", "Always", "Sometimes", "4", "16",
                                             "3",     "16385",  "TRUE",      ""};
        std::string line = "setoption";
        // Name and value are drawn apart and each is missing one time in ten, so "setoption value
        // 16385" can come up.
        if (chance(90)) line += std::string(" name ") + names[below(int(std::size(names)))];
        if (chance(90))
            line += std::string(" value ") +
                    (chance(50) ? values[below(int(std::size(values)))] : number());
        return line;
    }

    // A go with a depth or a time limit among odd extra words.
    std::string limited_go() {
        static const char* const words[] = {"wtime",  "btime",    "winc",  "binc", "movestogo",
                                            "ponder", "infinite", "nodes", "mate", "searchmoves"};
        std::string line = "go";
        // Up to three pairs precede the real limit, for example "go nodes -1 mate 1 depth 3". When
        // number() is empty, the word before it is followed directly by the next word. The 10 must
        // match the length of words.
        for (int i = below(4); i > 0; --i)
            line += std::string(" ") + words[below(10)] + " " + number();
        if (chance(50))
            line += " depth " + std::to_string(below(5));
        else
            line += " movetime " + std::to_string(below(60));
        return line;
    }

    std::string idle_line() {
        // Cases 0 to 8 take one draw in twelve each and a position takes the other three. No go
        // belongs here, since the test expects no bestmove after these lines.
        switch (below(12)) {
        case 0:
            return "uci";
        case 1:
            return "ucinewgame";
        case 2:
            return setoption();
        case 3:
            return "stop";
        case 4:
            return "ponderhit";
        case 5:
            return junk(below(80));
        case 6:
            // Between 70000 and 139999 characters.
            return std::string(size_t(70000 + below(70000)), 'a');
        case 7:
            return "isready ";
        case 8:
            return "debug on";
        default:
            return position();
        }
    }

    // Lines sent while a search without limits runs (isready during a search
    // is a test of its own). None of them may end it
    // (stop, quit, ucinewgame, ponderhit), and none may start one should it
    // end by itself (a small position is searched out quickly): these are
    // dropped while it runs.
    std::string busy_line() {
        switch (below(4)) {
        case 0:
            return junk(below(40));
        case 1:
            return setoption();
        default:
            return position();
        }
    }

  private:
    std::mt19937 random_;
};

int lines_to_send() {
    const char* v = std::getenv("QUENDREL_FUZZ_LINES");
    // Text without a leading number gives 0, and then the loop in the test sends nothing.
    return v ? std::atoi(v) : 1500;
}

// Adds a memory of the last six lines and a format check to the plain process. It skips the uci
// handshake, so the banner is read by the first sync.
class Fuzz : public EngineProcess {
  public:
    Fuzz() : EngineProcess(engine_path()) {}

    // This hides the base send, which is not virtual: a line sent through an EngineProcess
    // reference would not be remembered. The cut at 300 keeps huge lines out of the messages.
    void send(const std::string& line) {
        EngineProcess::send(line);
        recent_[next_++ % recent_.size()] = line.substr(0, 300);
    }
    // The last lines sent, oldest first, for the failure messages.
    std::string recent() const {
        std::string text;
        for (size_t i = 0; i < recent_.size(); ++i) {
            // next_ counts all lines sent, so its slot is the next to be overwritten and holds the
            // oldest. After 8 lines, 8 % 6 is slot 2, the third line sent.
            const std::string& l = recent_[(next_ + i) % recent_.size()];
            if (!l.empty()) text += "\n  > " + l;
        }
        return text;
    }

    std::vector<std::string> until(const std::string& prefix, std::chrono::milliseconds t) {
        auto lines = read_until(prefix, t);
        for (const auto& l : lines)
            EXPECT_TRUE(std::regex_match(l, allowed_line)) << l;
        return lines;
    }

  private:
    std::array<std::string, 6> recent_;
    size_t next_ = 0;

  public:
    // Everything written so far is checked; exactly `bestmoves` results came.
    void sync(int bestmoves) {
        send("isready");
        const auto lines = until("readyok", 30s);
        // A failed ASSERT leaves only this method, which is why the test's loop also asks
        // HasFatalFailure.
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines.back(), "readyok") << "engine silent";
        int seen = 0;
        for (const auto& l : lines)
            seen += l.rfind("bestmove", 0) == 0;
        EXPECT_EQ(seen, bestmoves);
    }
};

TEST(Fuzz, CommandStreamsNeverBreakTheEngine) {
    // A higher line total extends the same stream, because the draws do not depend on the total or
    // on the engine's answers.
    Generator g(20261222);
    Fuzz engine;
    engine.sync(0);
    const int total = lines_to_send();
    for (int sent = 0; sent < total && !HasFatalFailure();) {
        const int kind = g.below(10);
        if (kind < 6) {
            engine.send(g.idle_line());
            ++sent;
            if (g.chance(20)) engine.sync(0);
        } else if (kind < 9) {
            // A search with a depth or a time, perhaps lost among odd words
            // (a clock of years, movestogo swallowing "movetime"): stopped
            // if it is still thinking after a while.
            engine.send(g.limited_go());
            ++sent;
            auto lines = engine.until("bestmove", 3s);
            if (lines.empty() || lines.back().rfind("bestmove", 0) != 0) {
                engine.send("stop");
                // Replacing the earlier lines loses no result: they held no bestmove and were
                // already checked by until.
                lines = engine.until("bestmove", 20s);
            }
            ASSERT_FALSE(lines.empty());
            ASSERT_EQ(lines.back().rfind("bestmove", 0), 0u)
                << "no result; last line " << lines.back() << engine.recent();
            // The one result has been read above, so a second bestmove for the same go would be
            // counted here.
            engine.sync(0);
        } else {
            // A search without limits, busy input, then stop.
            engine.send("go infinite");
            for (int i = g.below(8); i > 0; --i, ++sent)
                engine.send(g.busy_line());
            engine.send("stop");
            // Counts the go and the stop; the loop has counted the busy lines.
            sent += 2;
            const auto lines = engine.until("bestmove", 20s);
            ASSERT_FALSE(lines.empty());
            ASSERT_EQ(lines.back().rfind("bestmove", 0), 0u)
                << "no result after stop; last line " << lines.back() << engine.recent();
            engine.sync(0);
        }
    }
    engine.send("quit");
    // A crash shows up as another number, for example 134 after an abort, which is 128 + 6.
    EXPECT_EQ(engine.wait_exit(5s), 0);
}

} // namespace
