/*
 * Turns texts of a position and its known leaf counts into records, then sets up each position,
 * counts its move tree at the deepest listed depth and compares. The whole list is parsed first,
 * so a malformed case ends the run before time goes into counting. The records hold views into the
 * caller's texts, which must outlive the run. A mismatch or an unsearchable position is counted
 * and the run goes on; the return value comes from that count.
 */
#include "tools/perft_suite.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "movegen/perft.h"
#include "platform/platform.h"
#include "uci/new_game.h"
#include "uci/position_command.h"
#include "uci/setup_position.h"
#include "uci/text.h"

namespace {

// The six common test positions (the fourth also mirrored), each as deep as
// a few seconds allow.
const std::string_view deep_cases[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1;20 400 8902 197281 4865609 "
    "119060324",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1;48 2039 97862 4085603 "
    "193690690",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1;14 191 2812 43238 674624 11030083 178633661",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1;6 264 9467 422333 15833292",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1;6 264 9467 422333 15833292",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8;44 1486 62379 2103487 89941194",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10;46 2079 89890 "
    "3894594 164075551",
};

struct PerftCase {
    std::string_view fen;
    int depth = 0;
    uint64_t nodes = 0;
};

bool all_digits(std::string_view word) {
    for (char c : word)
        if (c < '0' || c > '9') return false;
    return !word.empty();
}

// The case of a "FEN;N1 ... Nd" text, or depth 0 when it is not one.
PerftCase parse_case(std::string_view text) {
    const size_t semicolon = text.find(';');
    if (semicolon == text.npos) return {};
    PerftCase c{text.substr(0, semicolon)};
    WordReader counts(text.substr(semicolon + 1));
    // For "FEN;20 400 8902" the loop ends with depth 3 and nodes 8902, each count overwriting the
    // one before. With nothing after the semicolon depth stays 0 and the caller refuses the case.
    while (!counts.at_end()) {
        std::string_view word = counts.next();
        // A 65th count is refused here, before depth can pass MAX_PERFT_DEPTH.
        if (!all_digits(word) || c.depth == MAX_PERFT_DEPTH) return {};
        c.nodes = uint64_t(parse_integer(word));
        ++c.depth;
    }
    return c;
}

uint64_t per_second(uint64_t count, int64_t us) {
    // The product is taken in double because count * 1000000 could overflow 64 bits; 178633661
    // nodes in 2000000 us give 89316830. A time of zero gives 0 instead of a division by zero.
    return us > 0 ? uint64_t(double(count) * 1e6 / double(us)) : 0;
}

template <typename... Args>
void print(const char* format, Args... args) {
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    write_line(line);
}

} // namespace

int run_perft_suite(std::span<const std::string_view> cases) {
    if (cases.empty()) cases = deep_cases;
    std::vector<PerftCase> parsed;
    for (std::string_view text : cases) {
        parsed.push_back(parse_case(text));
        if (parsed.back().depth > 0) continue;
        std::fprintf(stderr, "not a perft case (FEN;N1 N2 ...): %.*s\n", int(text.size()),
                     text.data());
        return 2;
    }
    int failed = 0;
    uint64_t total = 0;
    int64_t total_us = 0;
    for (size_t i = 0; i < parsed.size(); ++i) {
        const PerftCase& c = parsed[i];
        const int fen_length = int(c.fen.size());
        new_game(false);
        parse_position_any_castling("fen " + std::string(c.fen));
        if (!position_searchable) {
            print("position %zu cannot be searched fen %.*s", i + 1, fen_length, c.fen.data());
            ++failed;
            continue;
        }
        const int64_t start = now_us();
        const uint64_t nodes = perft(c.depth);
        const int64_t us = now_us() - start;
        total += nodes;
        total_us += us;
        const bool ok = nodes == c.nodes;
        failed += !ok;
        char verdict[48] = "ok";
        if (!ok) std::snprintf(verdict, sizeof verdict, "expected %" PRIu64, c.nodes);
        // The FEN is a view that ends at the semicolon, not at a NUL, so it is printed with its
        // length; a plain %s would run on into the counts.
        print("position %zu depth %d nodes %" PRIu64 " nps %" PRIu64 " time_ms %" PRId64
              " %s fen %.*s",
              i + 1, c.depth, nodes, per_second(nodes, us), us / 1000, verdict, fen_length,
              c.fen.data());
    }
    // Total nodes over total time, so long cases weigh more than in a mean of the speeds above.
    print("nodes %" PRIu64 " nps %" PRIu64 " time_ms %" PRId64, total, per_second(total, total_us),
          total_us / 1000);
    if (failed == 0)
        write_line("perft-suite ok");
    else
        print("perft-suite failed %d of %zu", failed, parsed.size());
    return failed == 0 ? 0 : 1;
}
