// Calls that the board and the search make into the layer above them; the
// front end installs them at start-up. Until then they do nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// Called by White's make with 0 whenever the count of White moves is a
// multiple of input_poll_mask + 1: every 4096 White moves, more often under
// a small node limit. The mask is one less than a power of two, at least 3
// (moves made outside the search rely on a count of 2 never polling).
// Each search thread has its own hook, mask and targets (board/position.h).
using InputPoll = void (*)(int);
inline constexpr uint64_t INPUT_POLL_MASK = 4095;
// The hook until the front end installs its own.
void no_input_poll(int);

// Buckets that make prefetches for the position it creates.
struct PrefetchTargets {
    const unsigned char* trans_table = nullptr; // 16-byte entries
    uint64_t trans_mask = 0;                    // entry index mask (tt_mask)
    const unsigned char* pawn_hash = nullptr;
    uint64_t pawn_mask = 0; // entry index mask
    uint64_t pawn_entry_size = 0;
    const uint64_t* eval_cache = nullptr; // indexed by hash_key & eval_mask
    uint64_t eval_mask = 0;
    const unsigned char* material_table = nullptr; // indexed by the signature of material_index
    uint32_t material_mask = 0;
    uint32_t material_entries = 0; // signatures from here on lie outside the table
    uint32_t material_entry_size = 0;
};

// A search thread other than the main one takes the main thread's shared
// targets (the transposition and material tables) and keeps its own caches.
void adopt_shared_targets(const PrefetchTargets& main);
