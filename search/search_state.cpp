#include "search/search_state.h"

constinit thread_local SearchLimits limits{};
constinit thread_local SearchState search_state{};
constinit thread_local GameMemory game{};
constinit thread_local SearchReport search_report{};

void stop_search() {
    if (search_state.searching) throw SearchAbandoned{};
}
