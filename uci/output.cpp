// Progress lines, the principal variation read back from the pv table, and
// the final bestmove line.
#include "uci/output.h"

#include <cinttypes>
#include <cstdio>

#include "board/hooks.h"
#include "board/make.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "movegen/picker.h"
#include "platform/platform.h"
#include "search/report_rules.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/threads.h"
#include "search/tt.h"
#include "uci/go_command.h"
#include "uci/move_text.h"
#include "uci/options.h"
#include "uci/time_manager.h"

namespace {

constexpr int MAX_PV_MOVES = 250;
// The first line after this much thinking carries the cpuload.
constexpr int64_t CPULOAD_DELAY_US = 200000;

std::string text_of(Move move) {
    char buffer[MOVE_TEXT_SIZE];
    return move_to_text(move, buffer);
}

// Nodes per second in whole thousands, as the millisecond clock allows.
uint64_t nodes_per_second(uint64_t nodes, uint64_t ms) { return ms == 0 ? 0 : nodes / ms * 1000; }

// Share of the machine's processor capacity used over span_us, in thousandths.
unsigned cpuload(int64_t cpu_used_us, int64_t span_us) {
    const double capacity = double(cpu_count > 0 ? cpu_count : 1) * double(span_us);
    if (capacity <= 0) return 0;
    const double load = double(cpu_used_us) / capacity * 1000.0;
    return load <= 0 ? 0u : load >= 4294967295.0 ? 4294967295u : unsigned(load);
}

// Records used by this search, the root (record 1) included: the driver
// zeroes those above the root when the search starts.
int selective_depth() {
    int n = 0;
    while (1 + n < PLY_STACK_SIZE && ply_stack()[1 + n].hash_key != 0)
        ++n;
    return n;
}

uint16_t pv_table_move(uint64_t key) {
    const PvEntry* bucket = pv_table + (key & PV_TABLE_MASK);
    for (int i = 0; i < TT_BUCKET; ++i) {
        const PvEntry e = table_load(bucket[i]);
        if (pv_entry_key(e) == key) return e.move;
    }
    return 0;
}

// Walks the stored principal variation from the root, starting with first,
// and puts the root back as it was. For the best move it also sets
// ponder_move to the line's second move: a line of one move keeps the reply
// an earlier line found to the same best move; a reply to another move is
// dropped.
std::string principal_variation(Move first) {
    const bool answer = first == search_state().best_move;
    if (answer && search_state().ponder_reply_to != search_state().best_move)
        search_state().ponder_move = search_state().ponder_reply_to = 0;
    uint64_t visited[MAX_PV_MOVES + 1];
    int seen = 0;
    visited[seen++] = current().hash_key;
    std::string text = text_of(first);
    Move moves[MAX_PV_MOVES];
    int made = 0;
    Move next = first;
    // The walk needs a record and a key slot per move; it stops short of the ends.
    while (ply_index() < PLY_STACK_SIZE - 2 && key_history_top() < KEY_HISTORY_SIZE - 2) {
        play_move(next);
        moves[made++] = next;
        if (made == 2 && answer) {
            search_state().ponder_move = next;
            search_state().ponder_reply_to = search_state().best_move;
        }
        evaluate(NO_LOWER_BOUND, NO_UPPER_BOUND, 0);
        const uint64_t key = current().hash_key;
        bool repeated = false;
        for (int i = 0; i < seen; ++i)
            repeated |= visited[i] == key;
        if (repeated) break;
        visited[seen++] = key;
        next = pv_table_move(key);
        if (next == 0 || !move_is_valid(next) || made == MAX_PV_MOVES) break;
        text += ' ';
        text += text_of(next);
    }
    while (made > 0)
        take_back_move(moves[--made]);
    return text;
}

// One full line: "info", the line number when there are several, depth,
// seldepth, score and bound, time, nodes, nps, the moves (none for a root
// without moves), and once per search the cpuload.
void write_search_line(const std::string& number, int64_t elapsed_us, Score score,
                       const char* bound, Move first) {
    const uint64_t nodes = search_nodes();
    const uint64_t ms = uint64_t(elapsed_us > 0 ? elapsed_us : 0) / 1000;
    const int seldepth = selective_depth();
    char head[256];
    std::snprintf(head, sizeof head,
                  "info %sdepth %d seldepth %d score %s %s time %" PRIu64 " nodes %" PRIu64
                  " nps %" PRIu64,
                  number.c_str(), search_state().depth_reached / 2, seldepth,
                  score_text(score).c_str(), bound, ms, nodes, nodes_per_second(nodes, ms));
    std::string line = head;
    if (first != 0) line += " pv " + principal_variation(first);
    if (first == search_state().best_move) {
        search_state().line_shown = true;
        search_state().shown_move = first;
        search_state().shown_depth = search_state().depth_reached;
        search_state().shown_score = score;
    }
    if (search_state().cpuload_pending && elapsed_us > CPULOAD_DELAY_US) {
        char load[32];
        std::snprintf(load, sizeof load, " cpuload %u",
                      cpuload(cpu_time_us() - search_state().cpu_mark_us, elapsed_us));
        line += load;
        search_state().cpuload_pending = false;
    }
    write_line(line);
}

} // namespace

std::string score_text(Score score) {
    char buffer[24];
    if (score > MATE_SHOWN || score < -MATE_SHOWN)
        std::snprintf(buffer, sizeof buffer, "mate %d", mate_in_moves(score));
    else
        std::snprintf(buffer, sizeof buffer, "cp %d", score);
    return buffer;
}

const char* bound_text(Score alpha, Score score, Score beta) {
    if (score <= alpha) return "upperbound";
    if (score >= beta) return "lowerbound";
    return "";
}

void print_depth_line(int depth_plies) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "info depth %d", depth_plies);
    write_line(buffer);
}

void print_currmove_line(Move move, int number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "info currmove %s currmovenumber %d",
                  text_of(move).c_str(), number);
    write_line(buffer);
}

void print_pv_info(int64_t elapsed_us, Score alpha, Score score, Score beta) {
    write_search_line("", elapsed_us, score, bound_text(alpha, score, beta),
                      search_state().best_move);
}

void print_multipv_line(int number, Move move, Score score) {
    write_search_line("multipv " + std::to_string(number) + " ",
                      now_us() - search_state().search_start_us, score, "", move);
}

void print_info_time(int64_t elapsed_us) {
    const uint64_t nodes = search_nodes();
    const uint64_t ms = uint64_t(elapsed_us > 0 ? elapsed_us : 0) / 1000;
    const int64_t cpu_now = cpu_time_us();
    char buffer[160];
    std::snprintf(buffer, sizeof buffer,
                  "info time %" PRIu64 " nodes %" PRIu64 " nps %" PRIu64 " cpuload %u", ms, nodes,
                  nodes_per_second(nodes, ms),
                  cpuload(cpu_now - search_state().cpu_mark_us,
                          elapsed_us - search_state().last_info_time_us));
    write_line(buffer);
    search_state().last_info_time_us = elapsed_us;
    search_state().cpu_mark_us = cpu_now;
}

void print_bestmove() {
    if (search_state().best_move == 0) {
        write_line("bestmove NULL");
        return;
    }
    const std::string ponder =
        search_state().ponder_move == 0 ? "NULL" : text_of(search_state().ponder_move);
    write_line("bestmove " + text_of(search_state().best_move) + " ponder " + ponder);
}

void install_search_report() {
    search_report() = {check_time,     print_depth_line, print_currmove_line, print_pv_info,
                       print_bestmove, hold_answer,      print_multipv_line};
    input_poll() = check_time;
}
