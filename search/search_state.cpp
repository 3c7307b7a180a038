#include "search/search_state.h"

SearchLimits limits;
SearchState search_state;
GameMemory game;
SearchReport search_report;

void stop_search() {
    if (search_state.searching) throw SearchAbandoned{};
}
