// Command lines of any kind through the engine's own dispatcher, the way a
// controller sends them: the input is split into bursts at empty lines; the
// first line of a burst is dispatched and the rest wait on standard input,
// so that a search started by it reads them through its polls, exactly as it
// would read lines a controller had already sent. The search is bounded by a
// node budget checked at each poll, on top of the go command's own limits.
// Every bestmove must name a legal move of the searched position (none only
// when it has none), and its ponder move a legal reply.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "board/hooks.h"
#include "board/make.h"
#include "board/position.h"
#include "eval/attack_sets.h"
#include "fuzz_support.h"
#include "movegen/perft.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "search/search_state.h"
#include "uci/command_loop.h"
#include "uci/output.h"
#include "uci/position_moves.h"
#include "uci/setup_position.h"
#include "uci/text.h"
#include "uci/time_manager.h"

namespace {

// Enough for a few iterations; the poll of make comes at 4096 White moves.
constexpr uint64_t NODE_BUDGET = 2000;
// Hash sizes above this are legal but only cost the fuzzer time.
constexpr int64_t HASH_LIMIT_MB = 16;
constexpr size_t MAX_INPUT = 60000;

int input_writer = -1;

// A ponder search at one of its limits rests until ponderhit or stop. The
// harness sends nothing beyond the burst: once the lines waiting are read,
// the search goes as at stop.
bool at_a_limit(int a) {
    const int64_t now = now_us();
    const int64_t elapsed = now - search_state().clock_start_us;
    return clock_verdict(a, elapsed, now - search_state().search_start_us).stop ||
           search_limit_reached(a);
}

void rest_while_input_waits(int a) {
    if (!limits().pondering || !at_a_limit(a)) return;
    while (limits().pondering && input_waiting())
        read_command();
    if (limits().pondering) stop_search();
}

void bounded_check_time(int a) {
    if (search_state().searching && total_nodes() > NODE_BUDGET) stop_search();
    if (search_state().searching) rest_while_input_waits(a);
    check_time(a);
}

// An answer held for stop or ponderhit reads the lines already waiting, then
// goes: the harness never closes its input, so waiting for more never ends.
void hold_while_input_waits() {
    while (answer_held() && input_waiting())
        read_command();
}

// A generated move of the side to move that does not leave its king
// attacked; the move is played when it is legal.
bool play_if_legal(Move move) {
    compute_attacks();
    if (move == 0 || find_generated_move(move) != move) return false;
    play_move(move);
    compute_attacks();
    if (!side_not_to_move_in_check()) return true;
    take_back_move(move);
    return false;
}

// Called by the driver with the position back at the root.
void checked_bestmove() {
    if (search_state().best_move == 0) {
        fuzz_check(perft(1) == 0, "bestmove NULL with a legal move at the root");
    } else {
        fuzz_check(play_if_legal(search_state().best_move), "bestmove is a legal move");
        if (search_state().ponder_move != 0) {
            fuzz_check(play_if_legal(search_state().ponder_move), "ponder move is a legal reply");
            take_back_move(search_state().ponder_move);
        }
        take_back_move(search_state().best_move);
    }
    compute_attacks();
    print_bestmove();
}

// Standard input becomes a pipe that only this harness writes to, and
// never closes: the engine's reader sees waiting lines, never the end.
void pipe_standard_input() {
    int ends[2];
    fuzz_check(::pipe(ends) == 0, "pipe for standard input");
    ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
    input_writer = ends[1];
}

void send(const std::string& line) {
    const std::string text = line + '\n';
    fuzz_check(::write(input_writer, text.data(), text.size()) == ssize_t(text.size()),
               "writing to standard input");
}

// The line as the engine's reader hands it over: no carriage return at its
// end, and read up to its first zero byte.
std::string_view command_of(const std::string& line) { return std::string_view(line.c_str()); }

bool hash_too_large(std::string_view line) {
    const size_t name_at = line.find("name "), value_at = line.find("value ");
    if (name_at == line.npos || value_at == line.npos || value_at <= name_at) return false;
    if (line.substr(name_at + 5, value_at - 1 - (name_at + 5)) != "Hash") return false;
    return parse_integer(line.substr(value_at + 6), INT64_C(1) << 40) > HASH_LIMIT_MB;
}

// quit ends the process, and a large table only slows the run down.
bool kept(const std::string& line) {
    const std::string_view command = command_of(line);
    if (command == "quit") return false;
    return !(command.substr(0, 9) == "setoption" && hash_too_large(command));
}

std::vector<std::vector<std::string>> bursts_of(std::string_view text) {
    std::vector<std::vector<std::string>> bursts(1);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        text = end == text.npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            if (!bursts.back().empty()) bursts.emplace_back();
            continue;
        }
        if (kept(line)) bursts.back().push_back(std::move(line));
    }
    return bursts;
}

void run_burst(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    for (size_t i = 1; i < lines.size(); ++i)
        send(lines[i]);
    dispatch_command(lines[0].c_str());
    // What the command loop does with lines that are already there.
    while (input_waiting())
        read_command();
    fuzz_check(!search_state().searching, "search over after its bestmove");
    if (position_ready) check_board();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_engine_once();
    pipe_standard_input();
    install_search_report();
    search_report().check_time = bounded_check_time;
    search_report().bestmove_line = checked_bestmove;
    search_report().hold_answer = hold_while_input_waits;
    input_poll() = bounded_check_time;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MAX_INPUT) return 0;
    fresh_game();
    for (const std::vector<std::string>& burst : bursts_of(as_text(data, size)))
        run_burst(burst);
    return 0;
}
