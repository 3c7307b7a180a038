#include "board/position.h"

#if QUENDREL_THREAD_SLOTS
namespace {
constinit BoardThreadData main_thread_board{};
}
// Taken before the other static initialisers run: some fill in the main
// thread's data.
const ThreadSlot board_slot __attribute__((init_priority(101))){&main_thread_board};

void start_thread_board_data() { board_slot.set(new BoardThreadData{}); }
#else
constinit thread_local BoardThreadData board_thread_data{};

// The thread has its own from its start.
void start_thread_board_data() {}
#endif

PackedScore piece_square[16][64];

void reset_history_table() {
    for (auto& row : history_table())
        for (auto& entry : row)
            entry = HISTORY_RESET;
}
