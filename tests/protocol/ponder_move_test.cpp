// The move to ponder on: always a legal reply to the best move it is named
// with, and never "NULL" when a line of the search showed a reply to that
// best move, however short the search's last line is.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine_session.h"

namespace {

using namespace std::chrono_literals;

// The moves of a principal-variation line, without a trailing cpuload.
std::vector<std::string> pv_of(const std::string& line) {
    const std::vector<std::string> w = words(line);
    std::vector<std::string> pv;
    size_t i = 0;
    while (i < w.size() && w[i] != "pv")
        ++i;
    for (++i; i < w.size() && w[i] != "cpuload"; ++i)
        pv.push_back(w[i]);
    return pv;
}

TEST(PonderMove, ALegalReplyAndNeverNullWhenALineShowedOne) {
    const std::vector<std::vector<std::string>> positions = {
        {"startpos", "moves", "e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"},
        {"fen", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "w", "KQkq", "-", "0",
         "1"},
        {"fen", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", "w", "-", "-", "0", "1"},
        {"fen", "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1", "w", "-", "-", "0",
         "7"},
        {"fen", "4r1k1/1p3pp1/p1p4p/3b4/3P4/P3RN1P/1P3PP1/6K1", "b", "-", "-", "0", "1"},
        {"fen", "8/8/1p6/1P1k4/P7/8/3K4/8", "w", "-", "-", "0", "1"},
    };
    UciEngine engine;
    for (const char* go : {"go depth 10", "go wtime 4000 btime 4000"}) {
        for (const auto& position : positions) {
            engine.send(position_command(position));
            const auto lines = engine.search(go, 30s);
            const std::string best = bestmove_of(lines);
            ASSERT_FALSE(best.empty()) << go << ": " << last_of(lines);
            std::map<std::string, std::string> replies; // best move -> a reply shown
            for (const std::string& line : lines) {
                const auto pv = pv_of(line);
                if (line.rfind("info depth", 0) == 0 && pv.size() >= 2) replies[pv[0]] = pv[1];
            }
            const std::vector<std::string> w = words(lines.back());
            ASSERT_EQ(w.size(), 4u) << lines.back();
            const std::string& ponder = w[3];
            if (ponder == "NULL") {
                EXPECT_EQ(replies.count(best), 0u)
                    << go << ": a line showed " << replies[best] << " after " << best;
                continue;
            }
            auto after_best = position;
            if (after_best.size() == 1 || after_best[1] != "moves") after_best.push_back("moves");
            after_best.push_back(best);
            EXPECT_TRUE(is_legal(after_best, ponder)) << go << ": " << lines.back();
        }
    }
}

} // namespace
