// Move-path enumeration over the engine's own generators and make/unmake:
// the standard proof that both are right.
#pragma once

#include <cstdint>
#include <vector>

#include "board/types.h"

// Leaf count of the legal move tree of the current position, depth >= 0.
uint64_t perft(int depth);

struct DivideEntry {
    Move move;
    uint64_t nodes;
};

// The same, split by legal root move in generation order.
std::vector<DivideEntry> divide(int depth);
