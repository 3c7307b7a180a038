/*
 * Searches a fixed list of positions to one depth and prints node counts, best moves and overall
 * speed. run_bench swaps the search's reporting and input hooks for its own, feeds each FEN
 * through the same position and go parsers that UCI commands use, runs the search and adds up the
 * nodes. The hooks are global state, so the former ones are put back before it returns.
 */
#include "tools/bench.h"

#include <cinttypes>
#include <cstdio>
#include <span>
#include <string>

#include "board/hooks.h"
#include "board/position.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "search/search_state.h"
#include "uci/go_command.h"
#include "uci/move_text.h"
#include "uci/new_game.h"
#include "uci/position_command.h"

namespace {

// Openings, middlegames, endgames of several kinds, and positions in check.
const char* const positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbqkb1r/pp1p1ppp/4pn2/2p5/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 0 4",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7",
    "2r3k1/pp3ppp/2n1b3/3p4/3P4/2PB1N2/P4PPP/R5K1 w - - 0 20",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 1 7",
    "r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PNBPN2/PB3PPP/R2Q1RK1 w - - 0 10",
    "3r1rk1/p4ppp/1qp1b3/4P3/3Q4/2P3P1/P4PBP/R1R3K1 b - - 0 1",
    "r4rk1/pp3ppp/2n5/3p4/3P1Bb1/2P5/PP3PPP/R3R1K1 w - - 0 16",
    "2kr3r/ppp2ppp/2n5/2b1p3/4P1b1/2NP1N2/PPP2PPP/R1B1KB1R w KQ - 0 9",
    "4r1k1/1p3pp1/p1p4p/3b4/3P4/P3RN1P/1P3PP1/6K1 b - - 0 1",
    "8/pp3p1k/2p2q1p/3r1P2/5R2/7P/P1P1QP2/7K b - - 0 1",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "rnbqk1nr/pppp1ppp/8/4p3/1b1P4/8/PPP1PPPP/RNBQKBNR w KQkq - 1 3",
    "4k3/8/8/8/8/8/4q3/4K3 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/8/4k3/8/2K5/8/3P4/8 w - - 0 1",
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "8/8/8/3k4/8/8/3PP3/3K4 b - - 0 1",
    "6k1/8/6K1/6P1/8/8/8/8 w - - 0 1",
    "8/8/1p6/1P1k4/P7/8/3K4/8 w - - 0 1",
    "8/3k4/8/2B5/8/8/5N2/4K3 w - - 0 1",
    "8/5k2/8/8/8/8/1K6/3R4 w - - 0 1",
    "8/8/8/8/5k2/8/6r1/4K2R w K - 0 1",
};

void no_poll(int) {}
// The one report hook with an effect: it ends the search once the reported depth equals the limit
// that parse_go took from the command text.
void stop_at_depth(int a) {
    if (a == limits().depth_limit) stop_search();
}
void silent_depth(int) {}
void silent_move(Move, int) {}
void silent_pv(int64_t, Score, Score, Score) {}
void silent_bestmove() {}

} // namespace

// The extern declaration in bench.h gives this const object external linkage; without it, other
// files could not link to it.
const std::span<const char* const> bench_positions = positions;

uint64_t run_bench(int depth) {
    // Copies, since the accessors return references to the live hooks that are overwritten next.
    const SearchReport saved_report = search_report();
    const InputPoll saved_poll = input_poll();
    // Filled by position, so the order must match the members of SearchReport.
    search_report() = {stop_at_depth, silent_depth, silent_move, silent_pv, silent_bestmove};
    input_poll() = no_poll;
    const std::string go = "go depth " + std::to_string(depth);
    uint64_t total = 0;
    const int64_t start = now_us();
    int index = 0;
    for (const char* fen : bench_positions) {
        // The order matters: reset, set up the board, set the limits, then search.
        new_game(true);
        parse_position(std::string("fen ") + fen);
        parse_go(go);
        search_go();
        const uint64_t nodes = total_nodes();
        total += nodes;
        char move[MOVE_TEXT_SIZE];
        char line[160];
        std::snprintf(line, sizeof line, "position %d nodes %" PRIu64 " bestmove %s", ++index,
                      nodes, move_to_text(search_state().best_move, move));
        write_line(line);
    }
    // The clock also covers the setup and printing of each position, not just the searches.
    const int64_t ms = (now_us() - start) / 1000;
    char line[160];
    // Nodes times 1000 over milliseconds: 2000000 nodes in 500 ms give 4000000 per second. A run
    // under one millisecond prints 0 instead of dividing by zero.
    std::snprintf(line, sizeof line, "nodes %" PRIu64 " nps %" PRIu64 " time_ms %" PRId64, total,
                  ms > 0 ? total * 1000 / uint64_t(ms) : 0, ms);
    write_line(line);
    search_report() = saved_report;
    input_poll() = saved_poll;
    return total;
}
