// Developer tool: perft, divide, eval and see on a position given as FEN
// words (separate arguments or one quoted argument; the start position by
// default), and the measurements: bench, the deep perft suite, eval speed.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/position.h"
#include "eval/attack_sets.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "movegen/perft.h"
#include "movegen/see.h"
#include "platform/platform.h"
#include "tools/bench.h"
#include "tools/eval_speed.h"
#include "tools/perft_suite.h"
#include "uci/fen.h"
#include "uci/move_text.h"
#include "uci/new_game.h"
#include "uci/output.h"
#include "uci/position_command.h"
#include "uci/position_moves.h"
#include "uci/setup_position.h"
#include "uci/startup.h"
#include "uci/text.h"

namespace {

// Returns 2 so that main can end with "return usage(...)"; the text goes to stderr and leaves
// standard output to results.
int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s perft DEPTH [FEN] | divide DEPTH [FEN] | see MOVE [FEN] | eval [FEN] | "
                 "bench [DEPTH] | perft-suite ['FEN;N1 N2 ...' ...] | evalspeed [REPEATS]\n"
                 "A FEN may be a Chess960 one: its castling field K, Q, k, q names the outermost\n"
                 "rook on that side of the king, a file letter (HAha, BGbg, ...) the rook on\n"
                 "that file; divide then writes castling as the king taking its rook (e1h1).\n",
                 program);
    return 2;
}

template <typename... Args>
void print(const char* format, Args... args) {
    // Longer text is cut to 255 characters by snprintf, not written past the buffer.
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    write_line(line);
}

// The position of argv[first..] as the position command reads it
// ("startpos" or "fen" and a move list), or FEN words with an optional
// move list; the start position when there is none.
void set_position(int argc, char** argv, int first) {
    // Comes before the argument check: with no words left, the position of the new game is the one
    // used.
    new_game(true);
    if (first >= argc) return;
    std::string text;
    // Joining with single blanks makes a FEN split over several arguments read the same as one
    // quoted argument.
    for (int i = first; i < argc; ++i) {
        if (!text.empty()) text += ' ';
        text += argv[i];
    }
    // rfind with position 0 can match only at the start, so this is a prefix test. Bare FEN words
    // get the "fen " that the position parser is given in the suite too.
    if (text.rfind("startpos", 0) != 0 && text.rfind("fen", 0) != 0) text.insert(0, "fen ");
    parse_position_any_castling(text);
}

bool searchable() {
    if (position_searchable) return true;
    std::fprintf(stderr, "the position cannot be searched\n");
    return false;
}

// A depth argument, or -1 when it is not a number in range.
int depth_argument(std::string_view text) {
    // Asking for a leading digit turns away a sign, so -1 stays free to mean a bad argument; 0 is
    // accepted.
    if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
    int64_t depth = parse_integer(text);
    // The range is checked in 64 bits before the narrowing to int, so a huge number cannot wrap
    // round into a valid depth: 64 passes, 65 gives -1.
    return depth <= MAX_PERFT_DEPTH ? int(depth) : -1;
}

int run_perft(int depth) {
    print("nodes %" PRIu64, perft(depth));
    return 0;
}

int run_divide(int depth) {
    uint64_t total = 0;
    // One buffer serves the whole loop; each move is printed before the next overwrites it.
    char text[MOVE_TEXT_SIZE];
    for (const DivideEntry& e : divide(depth)) {
        print("%s: %" PRIu64, move_to_text(e.move, text), e.nodes);
        total += e.nodes;
    }
    print("nodes %" PRIu64, total);
    return 0;
}

int run_see(std::string_view word) {
    compute_attacks();
    // The typed move is looked up among the generated ones, and 0 means that none matched.
    Move move = find_generated_move(move_from_text(word));
    if (move == 0) {
        std::fprintf(stderr, "not a move of the side to move: %.*s\n", int(word.size()),
                     word.data());
        return 1;
    }
    // The side is a template argument of see, so the run-time flag has to choose between the two
    // instances. The answer is a yes or no, not an exchange value.
    const bool good = position().white_to_move ? see<White>(move) : see<Black>(move);
    write_line(good ? "see true" : "see false");
    return 0;
}

void print_pawn_entry() {
    const PawnEntry& p = probe_pawn_hash();
    print("pawns %d %d", opening_of(p.score), ending_of(p.score));
    // A score packs an opening and an ending half; for the shelter just the opening halves are
    // shown, White first.
    print("shelter %d %d", opening_of(p.shelter[White]), opening_of(p.shelter[Black]));
    print("passed 0x%02x 0x%02x", p.passed_files[White], p.passed_files[Black]);
    print("files 0x%02x 0x%02x 0x%02x", p.pawn_file_count[White], p.pawn_file_count[Black],
          p.open_files);
    print("draw_weight %d %d", p.draw_weight[White], p.draw_weight[Black]);
}

// Reads the sets from the current ply record, so run_eval calls it after evaluate to show them as
// they stand then. Each is printed as 16 hex digits, one bit per square.
void print_attack_sets() {
    const PlyState& s = current();
    const std::pair<const char*, Bitboard> sets[] = {
        {"white_attacks", s.attacks[White]},
        {"black_attacks", s.attacks[Black]},
        {"white_discoverers", s.discoverers[White]},
        {"black_discoverers", s.discoverers[Black]},
        {"white_king_checkers", s.king_checkers[White]},
        {"black_king_checkers", s.king_checkers[Black]},
    };
    for (auto [name, set] : sets)
        print("%s 0x%016" PRIx64, name, set);
}

// Prints the stored keys and the separate terms first, then evaluates and prints the total, so
// that a changed result can be traced to the term that moved.
int run_eval() {
    const PlyState& state = current();
    print("hash_key 0x%016" PRIx64, state.hash_key);
    print("pawn_key 0x%016" PRIx64, state.pawn_key);
    print("material_index 0x%08" PRIx32, state.material_index);
    MaterialEntry m = material_lookup();
    print("material value %d scale %d flags 0x%02x", m.value, m.scale, m.flags);
    // The phase is part of the material index itself, masked out without a shift.
    print("phase %d", int(state.material_index & MATERIAL_PHASE_MASK));
    print("pst %d %d", opening_of(state.pst_score), ending_of(state.pst_score));
    print_pawn_entry();
    // A fresh full evaluation, not the cached one of the set-up.
    clear_eval_cache();
    evaluate(NO_LOWER_BOUND, NO_UPPER_BOUND, 0);
    print_attack_sets();
    // The score is read back from the ply record, where evaluate leaves it.
    print("eval %d", int(current().eval));
    return 0;
}

} // namespace

// Commands whose arguments are optional are handled first; see, perft and divide need a second
// argument and come after that check. The tables are set up before a command touches a position.
// Exit codes are 0 for success, 1 for an unusable position or move or a failed suite, and 2 for
// bad usage or a malformed case.
int main(int argc, char** argv) {
    if (argc < 2) return usage(argv[0]);
    init_tables();
    std::string_view command = argv[1];
    if (command == "eval") {
        set_position(argc, argv, 2);
        return run_eval();
    }
    if (command == "bench") {
        install_search_report();
        const int64_t depth = argc > 2 ? parse_integer(argv[2]) : DEFAULT_BENCH_DEPTH;
        // Clamped to 1 to 64 before the narrowing to int: 0 runs at depth 1, 500 at depth 64.
        run_bench(depth < 1 ? 1 : depth > 64 ? 64 : int(depth));
        return 0;
    }
    if (command == "perft-suite") {
        // The argc check above keeps this range valid. With no further arguments it is empty,
        // which selects the built-in set; the views point into argv, which lasts as long as the
        // process.
        const std::vector<std::string_view> cases(argv + 2, argv + argc);
        return run_perft_suite(cases);
    }
    if (command == "evalspeed") {
        const int64_t repeats = argc > 2 ? parse_integer(argv[2]) : DEFAULT_EVAL_REPEATS;
        run_eval_speed(repeats < 1 ? 1 : repeats > MAX_EVAL_REPEATS ? MAX_EVAL_REPEATS : repeats);
        return 0;
    }
    if (argc < 3) return usage(argv[0]);
    if (command == "see") {
        // argv[2] is the move here, so the position starts at argument 3.
        set_position(argc, argv, 3);
        return searchable() ? run_see(argv[2]) : 1;
    }
    int depth = depth_argument(argv[2]);
    // An unknown command name also ends here, before a position is set up for it.
    if (depth < 0 || (command != "perft" && command != "divide")) return usage(argv[0]);
    set_position(argc, argv, 3);
    if (!searchable()) return 1;
    return command == "perft" ? run_perft(depth) : run_divide(depth);
}
