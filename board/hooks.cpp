#include "board/hooks.h"

static void no_poll(int) {}

constinit thread_local InputPoll input_poll = no_poll;
constinit thread_local uint64_t input_poll_mask = INPUT_POLL_MASK;
constinit thread_local PrefetchTargets prefetch_targets{};

void adopt_shared_targets(const PrefetchTargets& main) {
    PrefetchTargets& t = prefetch_targets;
    t.trans_table = main.trans_table;
    t.trans_mask = main.trans_mask;
    t.material_table = main.material_table;
    t.material_mask = main.material_mask;
    t.material_entries = main.material_entries;
    t.material_entry_size = main.material_entry_size;
}
