#include "search/search_state.h"

#if QUENDREL_THREAD_SLOTS
namespace {
constinit SearchThreadData main_thread_search{};
}
// Taken before the other static initialisers run: some may fill in the main
// thread's data.
const ThreadSlot search_slot __attribute__((init_priority(101))){&main_thread_search};

void start_thread_search_data() { search_slot.set(new SearchThreadData{}); }
#else
constinit thread_local SearchThreadData search_thread_data{};

// The thread has its own from its start.
void start_thread_search_data() {}
#endif

void stop_search() {
    if (search_state().searching) throw SearchAbandoned{};
}
