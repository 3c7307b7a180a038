// Make and unmake on the global position. Make copies the leading block of
// the ply record, updates keys, material and piece-square sum incrementally
// and pushes the record; unmake restores only the board and pops it.
#include "board/make.h"

#include <cstring>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/castling.h"
#include "board/hooks.h"
#include "board/keys.h"
#include "board/position.h"
#include "board/side.h"

namespace {

// Makes refused because the ply stack or the key history is full. Such a
// make leaves the board and the stack untouched, and the unmake that matches
// it does nothing either, so make and unmake still pair up and nothing is
// written outside the two arrays, whatever the caller does. One record is
// kept spare above the current one: the search uses it as its move slot.
int& refused_makes() { return board_data().refused_makes; }

inline bool stack_full() {
    return (position().ply_state >= ply_stack() + (PLY_STACK_SIZE - 2)) |
           (unsigned(key_history_top() + 1) >= unsigned(KEY_HISTORY_SIZE));
}

// An unmake either matches a refused make or would step below the stack.
// Refused makes only pile up on a full stack; a count left over from a stack
// that was set up again since is dropped.
inline bool unmake_refused() {
    if (refused_makes() > 0) [[unlikely]] {
        if (stack_full()) {
            --refused_makes();
            return true;
        }
        refused_makes() = 0;
    }
    return position().ply_state == ply_stack();
}

// The half-move count stops at 255 instead of wrapping to a fresh count.
inline void count_reversible(PlyState& next) { next.reversible += next.reversible != 255; }

inline void push_key(const PlyState& next) { key_history()[++key_history_top()] = next.hash_key; }

// Everything the evaluation and the table probe of the new position read
// first: its transposition-table bucket, its evaluation-cache slot, its
// pawn-hash entry (also when the pawn key is the parent's: a lazy or cached
// evaluation of the parent did not read it), and its material entry when the
// material changed. Loads started here arrive while the caller is still busy
// with the attack sets.
inline void prefetch_new_position(const PlyState& next, bool material_changed) {
    const PrefetchTargets& t = prefetch_targets();
    if (t.trans_table) prefetch(t.trans_table + (next.hash_key & t.trans_mask) * 16);
    if (t.eval_cache) prefetch(t.eval_cache + (next.hash_key & t.eval_mask));
    if (t.pawn_hash) prefetch(t.pawn_hash + (next.pawn_key & t.pawn_mask) * t.pawn_entry_size);
    const uint32_t signature = (next.material_index >> 8) & t.material_mask;
    if (material_changed && signature < t.material_entries)
        prefetch(t.material_table + signature * t.material_entry_size);
}

// Castling moves both pieces: king from -> to, rook per the right of the
// wing. Either may already stand on its target, or the two may swap squares,
// so the occupancies change by the XOR of all four squares, and the squares
// are emptied before they are filled. The same toggles take it back.
template <Colour Us>
inline void toggle_castling_pieces(Square from, Square to, const CastlingPath& path) {
    using S = Side<Us>;
    const Bitboard king_hop = bit(from) ^ bit(to),
                   rook_hop = bit(path.rook_from) ^ bit(path.rook_to);
    position().bitboards[S::own_occupancy] ^= king_hop ^ rook_hop;
    position().bitboards[S::king] ^= king_hop;
    position().bitboards[S::rook] ^= rook_hop;
    for (Bitboard changed = king_hop ^ rook_hop; changed;)
        toggle_occupied(pop_lsb(changed));
}

template <Colour Us>
inline void make_castling(Square from, Square to, PlyState& next) {
    using S = Side<Us>;
    const CastlingPath& path = castling_path_to<Us>(to);
    toggle_castling_pieces<Us>(from, to, path);
    next.pst_score += piece_square[S::king][to] - piece_square[S::king][from] +
                      piece_square[S::rook][path.rook_to] - piece_square[S::rook][path.rook_from];
    const uint64_t king_key = piece_keys[S::king][from] ^ piece_keys[S::king][to];
    next.hash_key ^= king_key ^ piece_keys[S::rook][path.rook_from] ^
                     piece_keys[S::rook][path.rook_to] ^ side_key;
    next.pawn_key ^= king_key;
    next.captured = EMPTY;
    next.reversible = 0;
    position().piece_on[from] = position().piece_on[path.rook_from] = EMPTY;
    position().piece_on[to] = S::king;
    position().piece_on[path.rook_to] = S::rook;
    position().king_square[Us] = uint8_t(to);
    position().white_to_move ^= 1;
}

template <Colour Us>
inline void unmake_castling(Square from, Square to) {
    using S = Side<Us>;
    const CastlingPath& path = castling_path_to<Us>(to);
    toggle_castling_pieces<Us>(from, to, path);
    position().piece_on[to] = position().piece_on[path.rook_to] = EMPTY;
    position().piece_on[from] = S::king;
    position().piece_on[path.rook_from] = S::rook;
    position().king_square[Us] = uint8_t(from);
}

// The piece a promotion creates; a bishop takes the colour of its square.
template <Colour Us>
inline PieceCode promoted_piece(uint32_t kind, Square to) {
    using S = Side<Us>;
    switch (kind) {
    case MOVE_PROMO_KNIGHT:
        return S::knight;
    case MOVE_PROMO_BISHOP:
        return (DARK_SQUARES & bit(to)) ? S::dark_bishop : S::light_bishop;
    case MOVE_PROMO_ROOK:
        return S::rook;
    default:
        return S::queen;
    }
}

// Promotion: the pawn already stands on `to`; it becomes q.
template <Colour Us>
inline void make_promotion(uint32_t kind, Square to, PlyState& next) {
    using S = Side<Us>;
    const PieceCode q = promoted_piece<Us>(kind, to);
    position().piece_on[to] = q;
    // The material table has one queen and one bishop of each square colour
    // per side, two knights and two rooks; the 32-bit build flags any second
    // piece of the promoted code.
    const Bitboard already = pieces(q);
    bool outside;
    if constexpr (is_32bit_build)
        outside = already != 0;
    else
        outside = (q == S::knight || q == S::rook) ? more_than_one(already) : already != 0;
    if (outside) next.material_index |= MATERIAL_OUTSIDE_TABLE;
    position().bitboards[S::pawn] ^= bit(to);
    position().bitboards[q] ^= bit(to);
    next.material_index += material_increment[q] - material_increment[S::pawn];
    next.pst_score += piece_square[q][to] - piece_square[S::pawn][to];
    next.hash_key ^= piece_keys[q][to] ^ piece_keys[S::pawn][to];
    next.pawn_key ^= piece_keys[S::pawn][to];
}

template <Colour Us>
inline void make_en_passant_capture(Square to, PlyState& next) {
    using T = Side<~Us>;
    const Square victim = to ^ 8; // one rank behind the destination
    position().bitboards[T::own_occupancy] ^= bit(victim);
    position().bitboards[T::pawn] ^= bit(victim);
    toggle_occupied(victim);
    next.material_index -= material_increment[T::pawn];
    next.pst_score -= piece_square[T::pawn][victim];
    next.hash_key ^= piece_keys[T::pawn][victim];
    next.pawn_key ^= piece_keys[T::pawn][victim];
    position().piece_on[victim] = EMPTY;
}

// A double push leaves an en passant square only when an enemy pawn stands
// beside the destination and could use it.
template <Colour Us>
inline void make_double_push(Square from, Square to, PlyState& next) {
    using T = Side<~Us>;
    constexpr Bitboard not_a_file = ~0x0101010101010101ULL, not_h_file = ~0x8080808080808080ULL;
    const Bitboard beside = ((bit(to) << 1) & not_a_file) | ((bit(to) >> 1) & not_h_file);
    if (pieces(T::pawn) & beside) {
        next.ep_square = uint8_t((from + to) / 2);
        next.hash_key ^= ep_keys[next.ep_square & 7];
    }
}

} // namespace

template <Colour Us>
void make(Move move) {
    using S = Side<Us>;
    using T = Side<~Us>;
    // Only White polls the input, and before anything changes, so that an
    // abandoned search never leaves half a move behind.
    ++colour_nodes()[Us];
    if constexpr (Us == White) {
        if ((colour_nodes()[White] & input_poll_mask()) == 0) input_poll()(0);
    }
    if (stack_full()) [[unlikely]] {
        ++refused_makes();
        return;
    }

    const Square to = move_to(move), from = move_from(move);
    const uint32_t kind = move_kind(move);
    const PieceCode p = position().piece_on[from];
    PlyState& cur = *position().ply_state;
    PlyState& next = *(position().ply_state + 1);
    std::memcpy(&next, &cur, MAKE_COPY_BYTES);

    const uint8_t rights = cur.castling & castle_mask[from] & castle_mask[to];
    const uint64_t rights_key = castle_keys[cur.castling ^ rights];
    next.hash_key ^= rights_key;
    next.pawn_key ^= rights_key;
    next.castling = rights;
    count_reversible(next);
    next.move = move;
    position().ply_state = &next;
    if (next.ep_square != 0) {
        next.hash_key ^= ep_keys[next.ep_square & 7];
        next.ep_square = 0;
    }
    if (kind == MOVE_CASTLE) [[unlikely]] {
        make_castling<Us>(from, to, next);
        push_key(next);
        prefetch_new_position(next, false);
        return;
    }

    // Lift the piece.
    position().piece_on[from] = EMPTY;
    position().bitboards[S::own_occupancy] ^= bit(from);
    position().bitboards[p] ^= bit(from);
    toggle_occupied(from);
    next.pst_score += piece_square[p][to] - piece_square[p][from];
    const uint64_t move_key = piece_keys[p][from] ^ piece_keys[p][to];
    next.hash_key ^= move_key;
    const PieceCode captured = position().piece_on[to];
    next.captured = captured;
    if (p == S::pawn || p == S::king) next.pawn_key ^= move_key;
    if (p == S::king) position().king_square[Us] = uint8_t(to);
    position().white_to_move ^= 1;
    next.hash_key ^= side_key;

    if (captured != EMPTY) {
        position().bitboards[T::own_occupancy] ^= bit(to);
        position().bitboards[captured] ^= bit(to);
        next.material_index -= material_increment[captured];
        next.pst_score -= piece_square[captured][to];
        next.hash_key ^= piece_keys[captured][to];
        if (captured == T::pawn) next.pawn_key ^= piece_keys[captured][to];
        next.reversible = 0;
    } else {
        toggle_occupied(to);
    }

    // Drop the piece.
    position().piece_on[to] = p;
    position().bitboards[S::own_occupancy] |= bit(to);
    position().bitboards[p] |= bit(to);

    if (p == S::pawn) {
        next.reversible = 0;
        if (kind == MOVE_EN_PASSANT)
            make_en_passant_capture<Us>(to, next);
        else if (is_promotion(kind))
            make_promotion<Us>(kind, to, next);
        else if ((to ^ from) == 16)
            make_double_push<Us>(from, to, next);
    }

    push_key(next);
    prefetch_new_position(next, next.material_index != cur.material_index);
}

template <Colour Us>
void unmake(Move move) {
    using S = Side<Us>;
    using T = Side<~Us>;
    if (unmake_refused()) [[unlikely]]
        return;

    const Square to = move_to(move), from = move_from(move);
    const uint32_t kind = move_kind(move);
    const PlyState& cur = *position().ply_state;
    position().white_to_move ^= 1;
    if (kind == MOVE_CASTLE) [[unlikely]] {
        unmake_castling<Us>(from, to);
        position().ply_state -= 1;
        key_history_top() -= 1;
        return;
    }

    PieceCode p = position().piece_on[to];
    if (is_promotion(kind)) {
        position().bitboards[p] &= ~bit(to);
        p = S::pawn;
    }
    const PieceCode captured = cur.captured;
    position().piece_on[from] = p;
    position().piece_on[to] = captured;
    if (p == S::king) position().king_square[Us] = uint8_t(from);

    position().bitboards[S::own_occupancy] =
        (position().bitboards[S::own_occupancy] | bit(from)) & ~bit(to);
    position().bitboards[p] = (position().bitboards[p] | bit(from)) & ~bit(to);
    toggle_occupied(from);

    if (captured != EMPTY) {
        position().bitboards[T::own_occupancy] |= bit(to);
        position().bitboards[captured] |= bit(to);
    } else {
        toggle_occupied(to);
        if (kind == MOVE_EN_PASSANT) {
            const Square victim = to ^ 8;
            position().piece_on[victim] = T::pawn;
            position().bitboards[T::own_occupancy] |= bit(victim);
            position().bitboards[T::pawn] |= bit(victim);
            toggle_occupied(victim);
        }
    }

    position().ply_state -= 1;
    key_history_top() -= 1;
}

template void make<White>(Move);
template void make<Black>(Move);
template void unmake<White>(Move);
template void unmake<Black>(Move);

void play_move(Move move) {
    // Moves played outside the search are not counted, and never poll the
    // input: White's make is handed a count that polls nothing, then the
    // real count is put back.
    if (position().white_to_move) {
        const uint64_t counted = colour_nodes()[White];
        colour_nodes()[White] = 1;
        make<White>(move);
        colour_nodes()[White] = counted;
    } else {
        --colour_nodes()[Black];
        make<Black>(move);
    }
}

void take_back_move(Move move) {
    if (position().white_to_move)
        unmake<Black>(move);
    else
        unmake<White>(move);
}

void make_null_move() {
    ++null_nodes();
    if (stack_full()) [[unlikely]] {
        ++refused_makes();
        return;
    }
    PlyState& cur = *position().ply_state;
    PlyState& next = *(position().ply_state + 1);
    cur.saved_flags = cur.material_flags;
    std::memcpy(&next, &cur, NULL_COPY_BYTES);
    position().ply_state = &next;
    next.hash_key ^= side_key;
    position().white_to_move ^= 1;
    count_reversible(next);
    if (next.ep_square != 0) {
        next.hash_key ^= ep_keys[next.ep_square & 7];
        next.ep_square = 0;
    }
    next.eval = -cur.eval - 5;
    next.positional = cur.positional;
    next.lazy = cur.lazy;
    next.material_flags &= uint8_t(~3u); // no second null move in a row
    next.move = 0;
    push_key(next);
    prefetch_new_position(next, false);
}

void undo_null_move() {
    if (unmake_refused()) [[unlikely]]
        return;
    position().ply_state -= 1;
    position().white_to_move ^= 1;
    PlyState& cur = *position().ply_state;
    cur.material_flags = cur.saved_flags;
    key_history_top() -= 1;
}
