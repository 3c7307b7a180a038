// What the searches of positions in check share: the table probe of their
// entry, the walk over the hash move and then every evasion, and the phase
// extension.
#pragma once

#include <algorithm>

#include "board/side.h"
#include "movegen/evasions.h"
#include "movegen/move_list.h"
#include "movegen/ordering.h"
#include "movegen/picker.h"
#include "search/node_helpers.h"
#include "search/node_rules.h"
#include "search/nonpv_node.h"
#include "search/search.h"
#include "search/tt.h"

// Evasions into a position with this much material left (knights and bishops
// 1, rooks 3, queens 6) are searched half a ply deeper.
inline constexpr int EVASION_PHASE = 18;
inline int phase_of(const PlyState& s) { return int(s.material_index & 0xff); }
inline int phase_extension(const PlyState& child) {
    return phase_of(child) >= EVASION_PHASE ? 1 : 0;
}

// Which in-check node probes: the cut node trusts no lower bound of an all
// node, the all node no upper bound of a cut node; the exclusion node tests
// no flags; the shallow node neither refreshes the age nor names the hash
// move in the move slot.
enum class CheckNode { Cut, All, Exclude, Low };

template <CheckNode Kind>
inline Bound check_node_answer(const TransEntry& e, Score beta, int depth) {
    if (lower_reaches(e, beta, depth) && (Kind != CheckNode::Cut || cut_node_trusts_lower(e)))
        return Bound::Lower;
    if (upper_stays_below(e, beta, depth) && (Kind != CheckNode::All || all_node_trusts_upper(e)))
        return Bound::Upper;
    return Bound::None;
}

template <CheckNode Kind>
inline ProbeResult probe_check_node(uint64_t key, Score beta, int depth) {
    constexpr unsigned effects = Kind == CheckNode::Low ? 0 : PROBE_NAMES_MOVE | PROBE_REFRESH_AGE;
    auto answer = [&](const TransEntry& e) { return check_node_answer<Kind>(e, beta, depth); };
    return tt_probe<effects>(key, answer, next_move_slot());
}

// A hash move an in-check node may play: valid here, and never castling
// (no evasion castles; such a move can only come from a foreign position
// whose key matched by chance, and castling out of check is not legal).
template <Colour Us>
inline Move usable_evasion_hash(Move hash_move) {
    if (hash_move == 0 || move_kind(hash_move) == MOVE_CASTLE) return 0;
    return move_is_valid<Us>(hash_move) ? hash_move : 0;
}

// The moves of an in-check node: the hash move alone first, then, once it
// has been searched, every evasion (all 64 squares as target) ordered by the
// killers and history, the hash move dropped. Returns 0 at the end.
template <Colour Us>
class EvasionWalk {
  public:
    EvasionWalk(Move hash_move, bool keep_check_flag)
        : hash_(hash_move), keep_check_flag_(keep_check_flag) {}

    ScoredMove next() {
        if (stage_ == HASH) {
            stage_ = HASH_SEARCHED;
            if (hash_) return hash_;
        }
        if (stage_ == HASH_SEARCHED) {
            stage_ = LIST;
            ScoredMove* end = generate_evasions<Us>(list_.begin(), ~Bitboard(0));
            order_evasions(list_.begin(), end, hash_, HASH_DROPPED, keep_check_flag_);
            cursor_ = list_.begin();
        }
        return *cursor_ ? *cursor_++ : 0;
    }
    // The move handed out last is the hash move.
    bool at_hash_move() const { return stage_ == HASH_SEARCHED; }

  private:
    enum Stage { HASH, HASH_SEARCHED, LIST };
    Stage stage_ = HASH;
    Move hash_;
    bool keep_check_flag_;
    ScoredMove* cursor_ = nullptr;
    MoveList list_;
};
