// The running search as the driver, the root and the time manager see it:
// its results so far, its flags, its clocks; what one game's searches hand
// on to the next; and the calls the search makes into the front end
// (installed by it at start-up).
#pragma once

#include "board/types.h"
#include "movegen/move_list.h"
#include "platform/platform.h"
#include "search/limits.h"
#include "search/root.h"

struct SearchState {
    // Results so far.
    Move best_move = 0;
    Score best_score = 0;
    int depth_reached = 0; // half-plies
    Move ponder_move = 0;
    Move ponder_reply_to = 0; // the best move that ponder_move answers
    Score iteration_score = 0;
    // What the time manager weighs.
    bool easy_move = false;     // one move stood out after the first iteration
    bool score_dropped = false; // this iteration's best is well below the last one's
    bool best_changed = false;  // another move became best in this iteration
    bool extension_used = false;
    bool searching = false;
    // Clocks (microseconds): the limits count from clock_start_us, which
    // ponderhit may move; the output lines from search_start_us.
    int64_t clock_start_us = 0;
    int64_t search_start_us = 0;
    int64_t last_info_time_us = 0;
    // CPU time of the process at the search start, moved by each info time line.
    int64_t cpu_mark_us = 0;
    bool cpuload_pending = true; // the first line after 200 ms carries cpuload
    // The answer as the last full line of the best move showed it.
    bool line_shown = false;
    Move shown_move = 0;
    int shown_depth = 0;
    Score shown_score = 0;

    bool answer_shown() const {
        return line_shown && shown_move == best_move && shown_depth == depth_reached &&
               shown_score == best_score;
    }
};

// The running (or last) search: search_state().

// What one search of a game leaves to the next.
struct GameMemory {
    int previous_depth = 1000;         // the last search's depth reached
    bool previous_search_full = false; // it ran its iterations, no instant move
    bool new_game_pending = false;     // ucinewgame came after the last search
    TimePeriod time_period;
};
// game().

// Thrown by stop_search while searching is set, caught by the driver.
struct SearchAbandoned {};

// Abandons the running search at once; outside a search it does nothing.
void stop_search();

// Calls into the front end: the clock check and the progress lines.
struct SearchReport {
    // finished_depth: the iteration just finished (plies), 0 at a node poll.
    void (*check_time)(int finished_depth) = nullptr;
    void (*depth_line)(int depth_plies) = nullptr;
    void (*currmove_line)(Move move, int number) = nullptr;
    void (*pv_line)(int64_t elapsed_us, Score alpha, Score score, Score beta) = nullptr;
    void (*bestmove_line)() = nullptr;
    // Called when the iterations end by themselves; may wait for the go's
    // stop or ponderhit (none: answer at once).
    void (*hold_answer)() = nullptr;
    // Line number (from 1) of several: a root move, its score and its line.
    void (*multipv_line)(int number, Move move, Score score) = nullptr;
};
// search_report().

// What each search thread has of its own in the search (see
// platform/platform.h for how a thread reaches it).
struct SearchThreadData {
    SearchLimits limits{};
    SearchState search_state{};
    GameMemory game{};
    SearchReport search_report{};
    // 0 on the main thread, 1, 2, ... on the helpers (search/threads.h).
    int search_thread_index = 0;
    ScoredMove root_moves[ROOT_MOVES_CAPACITY]{}; // search/root.h
    // The root's generator output, before the legal moves are kept (search/root.cpp).
    MoveList generated{};
};

#if QUENDREL_THREAD_SLOTS
extern const ThreadSlot search_slot;
inline SearchThreadData& search_data() {
    return *static_cast<SearchThreadData*>(search_slot.block());
}
#else
extern constinit thread_local SearchThreadData search_thread_data;
inline SearchThreadData& search_data() { return search_thread_data; }
#endif
// A helper thread's search data, set up as the main thread's starts.
void start_thread_search_data();

inline SearchLimits& limits() { return search_data().limits; }
inline SearchState& search_state() { return search_data().search_state; }
inline GameMemory& game() { return search_data().game; }
inline SearchReport& search_report() { return search_data().search_report; }
inline int& search_thread_index() { return search_data().search_thread_index; }
inline auto& root_moves() { return search_data().root_moves; }
