/*
 * Turns cutoffs and fail lows into ordering data, and move lists into sorted ones. Rewards,
 * penalties and killers are stored here; order_evasions reads them back into the entries' upper
 * bits, while sort_quiet relies on scores the entries already carry. Both end in one stable,
 * in-place insertion sort.
 */
#include "movegen/ordering.h"

#include <algorithm>

namespace {

// Depths beyond 256 half plies would carry an entry past 0xff00 (or below 0).
inline int history_depth(int depth) { return std::clamp(depth, 0, 256); }

// Stable, by descending key(entry).
template <typename Key>
inline void insertion_sort(ScoredMove* begin, ScoredMove* end, Key key) {
    for (ScoredMove* i = begin + (begin < end); i < end; ++i) {
        const ScoredMove x = *i;
        ScoredMove* j = i;
        for (; j > begin && key(j[-1]) < key(x); --j)
            *j = j[-1];
        *j = x;
    }
}

} // namespace

// Each reward closes depth/256 of the gap to 0xff00, so gains shrink as the entry grows: at depth
// 64, 0 becomes 16320, then 28560.
void history_reward(uint32_t move, int depth) {
    uint16_t& h = history_of(move);
    h = uint16_t(h + ((0xff00 - int(h)) * history_depth(depth)) / 256);
}

void history_penalty(uint32_t move, int depth) {
    uint16_t& h = history_of(move);
    h = uint16_t(h - (int(h) * history_depth(depth)) / 256);
}

void update_killers(uint32_t move) {
    PlyState& s = current();
    const Move m = Move(move & MOVE_MASK);
    // Without this return a repeated killer would fill both slots and push out the other move.
    if (m == s.killer1) return;
    s.killer2 = s.killer1;
    s.killer1 = m;
}

void sort_descending(ScoredMove* begin, ScoredMove* end) {
    insertion_sort(begin, end, [](ScoredMove e) { return e; });
}

void sort_descending(ScoredMove* begin, ScoredMove* end, ScoredMove key_mask) {
    insertion_sort(begin, end, [key_mask](ScoredMove e) { return e & key_mask; });
}

ScoredMove* sort_quiet(ScoredMove* begin, ScoredMove* end, uint32_t m1, uint32_t m2, uint32_t m3) {
    m1 &= MOVE_MASK, m2 &= MOVE_MASK, m3 &= MOVE_MASK;
    ScoredMove* kept = begin;
    // kept never passes e, so compacting in place is sound; if nothing is dropped, the 0 lands on
    // the old terminator.
    for (ScoredMove* e = begin; e < end; ++e) {
        const uint32_t m = *e & MOVE_MASK;
        if (m != m1 && m != m2 && m != m3) *kept++ = *e;
    }
    *kept = 0;
    sort_descending(begin, kept);
    return kept;
}

void order_evasions(ScoredMove* begin, ScoredMove* end, uint32_t hash_move, HashEvasion rule,
                    bool keep_check_flag) {
    const PlyState& s = current();
    hash_move &= MOVE_MASK;
    for (ScoredMove* e = begin; e < end; ++e) {
        const uint32_t m = *e & MOVE_MASK;
        if (hash_move != 0 && m == hash_move) {
            *e = rule == HASH_FIRST ? *e | 0xffff0000u : 0;
            continue;
        }
        if (*e > 0x80000000u) continue; // captures keep the generator's score
        // History bits reach at most 0xff00 << 15 = 0x7f800000, below both killer patterns, so
        // killers outrank them.
        if (m == s.killer1)
            *e |= 0x7fff8000u;
        else if (m == s.killer2)
            *e |= 0x7fff0000u;
        else
            *e |= uint32_t(history_of(m) & (keep_check_flag ? 0xfffe : 0xffff)) << 15;
    }
    sort_descending(begin, end);
}
