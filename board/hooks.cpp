/*
 * Supplies the poll that does nothing, and copies table pointers, masks and sizes into the calling
 * thread's targets, leaving its pawn-hash and evaluation-cache fields untouched.
 */
#include "board/hooks.h"

#include "board/position.h"

void no_input_poll(int) {}

void adopt_shared_targets(const PrefetchTargets& main) {
    PrefetchTargets& t = prefetch_targets();
    t.trans_table = main.trans_table;
    t.trans_mask = main.trans_mask;
    t.material_table = main.material_table;
    t.material_mask = main.material_mask;
    t.material_entries = main.material_entries;
    t.material_entry_size = main.material_entry_size;
}
