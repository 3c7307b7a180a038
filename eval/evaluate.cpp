#include "eval/evaluate.h"

#include <algorithm>
#include <cstring>

#include "board/hooks.h"
#include "board/position.h"
#include "eval/attack_sets.h"
#include "eval/endgame_rules.h"
#include "eval/material.h"
#include "eval/pawn_ending.h"
#include "eval/pawns.h"
#include "eval/piece_terms.h"
#include "platform/memory.h"

uint64_t main_eval_cache[EVAL_CACHE_SIZE];

namespace {

// Make prefetches the cache slot of every position it creates. The targets
// are constant-initialised, so they are set before this runs.
const bool eval_cache_prefetched = [] {
    prefetch_targets().eval_cache = eval_cache();
    prefetch_targets().eval_mask = EVAL_CACHE_MASK;
    return true;
}();

constexpr uint64_t CACHE_SCORE_MASK = 0xffff;
constexpr int CACHE_SCORE_LIMIT = INT16_MAX;

// The record below the current one; the first record of the stack has none
// and reads as a fully evaluated record with nothing positional.
const PlyState NO_PREVIOUS_RECORD{};
const PlyState& previous_record() {
    return position().ply_state == ply_stack() ? NO_PREVIOUS_RECORD : position().ply_state[-1];
}

int32_t saturate32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The opening and ending halves weighed by the phase (32 = full board).
int blend(PackedScore s, int phase) {
    return (ending_of(s) * (32 - phase) + opening_of(s) * phase) / 32;
}

int side_to_move_view(int white_view) {
    return position().white_to_move ? white_view : -white_view;
}

// The largest positional gain recently seen for this piece making this move;
// an entry that is not matched again decays by one each time.
void update_gain(Move move, const PlyState& prev, const PlyState& st) {
    if (move == 0 || prev.lazy != 0 || st.captured != EMPTY) return;
    if (move_kind(move) == MOVE_EN_PASSANT) return; // a capture, though nothing stands on `to`
    int64_t gain = int64_t(st.positional) - prev.positional;
    if (position().white_to_move) gain = -gain; // Black made the move
    const int g = int(std::clamp<int64_t>(gain, INT16_MIN, INT16_MAX));
    int16_t& entry = gain_table()[position().piece_on[move_to(move)]][move_squares(move)];
    if (g > entry)
        entry = int16_t(g);
    else if (g < entry)
        entry = int16_t(entry - 1);
}

// The previous record's positional part moved on by the piece-square change
// of the move: when even that estimate lies well outside the window, the
// attack sets are all this node needs. Each lazy record in a row widens the
// margin.
bool lazy_exit(int32_t lower, int32_t upper, Move move, int value, int phase, const PlyState& prev,
               PlyState& st) {
    const int k = prev.lazy;
    const Square from = move_from(move), to = move_to(move);
    const PieceCode piece = position().piece_on[to];
    PackedScore d = piece_square[piece][to] - piece_square[piece][from];
    if (st.captured != EMPTY) d -= piece_square[st.captured][to];
    const int delta = (opening_of(d) * phase + ending_of(d) * (32 - phase)) / 32;
    const int64_t q = int64_t(prev.positional) + delta;
    const int64_t white_view = value + q;
    const int64_t mover_view = position().white_to_move ? -white_view : white_view;
    const int64_t margin = int64_t(LAZY_MARGIN_STEP) * k;
    if (mover_view >= int64_t(lower) - margin && mover_view <= int64_t(upper) + margin)
        return false;
    st.lazy = uint8_t(std::min(k + 1, 255));
    st.eval = saturate32(-mover_view);
    st.positional = saturate32(q);
    compute_attacks();
    return true;
}

// Everything, White's point of view.
int full_evaluation(const MaterialEntry& material, int phase) {
    PlyState& st = current();
    const PawnEntry& entry = probe_pawn_hash();
    const PackedScore s = entry.score + st.pst_score + evaluate_pieces(entry, material.flags);
    int w = material.scale * (blend(s, phase) + material.value) / 128;
    w = damp_draws(w, entry);
    if (material.flags & MAT_KBNK) w = kbnk_corner(w);
    w = fifty_move_scale(w, st.reversible);
    w = lone_minor_rules(w, material.flags);
    // Material far beyond the table can carry the score past the cache's
    // 16 bits, which would read it back with the wrong sign.
    return std::clamp(w, -CACHE_SCORE_LIMIT, CACHE_SCORE_LIMIT);
}

} // namespace

void evaluate(int32_t lower, int32_t upper, Move move) {
    PlyState& st = current();
    const PlyState& prev = previous_record();
    const MaterialEntry material = material_lookup();
    const int raw_phase = int(st.material_index & MATERIAL_PHASE_MASK);
    // Promotions can push the count past a full board; weigh it as one.
    const int phase = std::min(raw_phase, 32);

    uint64_t& cached = eval_cache()[st.hash_key & EVAL_CACHE_MASK];
    if ((cached ^ st.hash_key) >> 16 == 0) {
        const int v = int16_t(uint16_t(cached & CACHE_SCORE_MASK));
        st.lazy = 0;
        compute_attacks();
        st.eval = v;
        st.positional = side_to_move_view(v) - material.value;
        update_gain(move, prev, st);
        return;
    }

    // The phase byte counts pieces modulo 256: a set-up with dozens of queens
    // can wrap it to 0, but such material lies beyond the table.
    const bool pawn_ending = raw_phase == 0 && !(st.material_index & MATERIAL_OUTSIDE_TABLE);
    if (pawn_ending) {
        if (position().white_to_move)
            evaluate_pawn_ending<White>(material.value, material.scale);
        else
            evaluate_pawn_ending<Black>(material.value, material.scale);
        return;
    }

    bool lazy_allowed = !(material.flags & MAT_KBNK);
    const bool white_lone = material.flags & MAT_WHITE_LONE_MINOR;
    const bool black_lone = material.flags & MAT_BLACK_LONE_MINOR;
    if (white_lone || black_lone) {
        // The lone-minor draws need the pawn files, which a lazy estimate cannot see.
        const PawnEntry& entry = probe_pawn_hash();
        lazy_allowed = lazy_allowed && (!white_lone || entry.pawn_file_count[White] > 1) &&
                       (!black_lone || entry.pawn_file_count[Black] > 1);
    }
    if (lazy_allowed && lazy_exit(lower, upper, move, material.value, phase, prev, st)) return;

    const int w = full_evaluation(material, phase);
    st.eval = side_to_move_view(w);
    st.positional = w - material.value;
    st.lazy = 0;
    cached = (st.hash_key & ~CACHE_SCORE_MASK) | (uint64_t(uint32_t(st.eval)) & CACHE_SCORE_MASK);
    update_gain(move, prev, st);
}

void clear_eval_cache() { std::memset(eval_cache(), 0, EVAL_CACHE_BYTES); }

void clear_gain_table() { std::memset(gain_table(), 0, sizeof gain_table()); }

bool allocate_thread_caches(ThreadCaches& caches) {
    caches.evals = static_cast<uint64_t*>(large_alloc(EVAL_CACHE_BYTES));
    caches.pawns = large_alloc(PAWN_HASH_BYTES);
    if (caches.evals && caches.pawns) return true;
    free_thread_caches(caches);
    return false;
}

void free_thread_caches(ThreadCaches& caches) {
    if (caches.evals) large_free(caches.evals, EVAL_CACHE_BYTES);
    if (caches.pawns) large_free(caches.pawns, PAWN_HASH_BYTES);
    caches = {};
}

void use_thread_caches(const ThreadCaches& caches) {
    eval_cache() = caches.evals;
    prefetch_targets().eval_cache = eval_cache();
    prefetch_targets().eval_mask = EVAL_CACHE_MASK;
    pawn_hash() = static_cast<PawnEntry*>(caches.pawns);
    init_pawn_hash();
}
