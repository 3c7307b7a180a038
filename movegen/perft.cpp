#include "movegen/perft.h"

#include "board/bitops.h"
#include "board/geometry.h"
#include "board/make.h"
#include "eval/attack_sets.h"
#include "movegen/captures.h"
#include "movegen/evasions.h"
#include "movegen/gen_helpers.h"
#include "movegen/move_list.h"
#include "movegen/quiet.h"

namespace {

// The pseudo-legal moves of the node as the search generates them: the
// evasions in check, else the captures followed by the quiet moves. The
// node's attack sets must be current.
template <Colour Us>
ScoredMove* generate_all(ScoredMove* list) {
    if (current().king_checkers[Us]) return generate_evasions<Us>(list, ~Bitboard(0));
    list = generate_captures<Us>(list, capturable<~Us>());
    return generate_quiet<Us>(list);
}

// Makes the move and fills the new node's attack sets; false (and the move
// taken back) when it leaves the mover's king attacked.
template <Colour Us>
bool make_legal(Move move) {
    make<Us>(move);
    compute_attacks();
    if (current().king_checkers[Us]) {
        unmake<Us>(move);
        return false;
    }
    return true;
}

// The legal moves among the pseudo-legal ones of the list, counted from the
// node's attack sets without making them, with the answer make would give.
// Out of check only a king move onto an attacked square, or a move of a
// pinned piece off the line through our king, leaves the king attacked;
// the castling generator has already refused attacked squares. In check,
// and for en passant, which can uncover the king along the rank of both
// pawns, the move is made and tested.
template <Colour Us>
uint64_t count_legal(const ScoredMove* begin, const ScoredMove* end) {
    using S = Side<Us>;
    PlyState& st = current();
    const bool in_check = st.king_checkers[Us] != 0;
    const Square king = position().king_square[Us];
    const Bitboard attacked = st.attacks[~Us];
    const Bitboard pinned = st.discoverers[~Us] & pieces(S::own_occupancy);
    uint64_t nodes = 0;
    for (const ScoredMove* entry = begin; entry != end; ++entry) {
        const Move move = Move(*entry & MOVE_MASK);
        const Square from = move_from(move), to = move_to(move);
        if (in_check || move_kind(move) == MOVE_EN_PASSANT) {
            if (!make_legal<Us>(move)) continue;
            unmake<Us>(move);
            ++nodes;
        } else if (from == king) {
            nodes += !(attacked & bit(to));
        } else if (pinned & bit(from)) {
            nodes += line_type[king][to] == line_type[king][from];
        } else {
            ++nodes;
        }
    }
    return nodes;
}

// Leaves below the current node, whose attack sets are current; depth >= 1.
template <Colour Us>
uint64_t count_children(int depth) {
    MoveList moves;
    const ScoredMove* end = generate_all<Us>(moves.begin());
    if (depth == 1) return count_legal<Us>(moves.begin(), end);
    uint64_t nodes = 0;
    for (const ScoredMove* entry = moves.begin(); entry != end; ++entry) {
        const Move move = Move(*entry & MOVE_MASK);
        if (!make_legal<Us>(move)) continue;
        nodes += count_children<~Us>(depth - 1);
        unmake<Us>(move);
    }
    return nodes;
}

// The leaves below each legal move of the current node, whose attack sets
// are current, in generation order; depth >= 1.
template <Colour Us>
std::vector<DivideEntry> divide_children(int depth) {
    std::vector<DivideEntry> result;
    MoveList moves;
    const ScoredMove* end = generate_all<Us>(moves.begin());
    for (const ScoredMove* entry = moves.begin(); entry != end; ++entry) {
        const Move move = Move(*entry & MOVE_MASK);
        if (!make_legal<Us>(move)) continue;
        result.push_back({move, depth > 1 ? count_children<~Us>(depth - 1) : 1});
        unmake<Us>(move);
    }
    return result;
}

// Deepest the tree may go from here without running off the ply stack or
// the key history.
int depth_room() {
    const int stack_room = PLY_STACK_SIZE - 1 - ply_index();
    const int history_room = KEY_HISTORY_SIZE - 1 - key_history_top();
    return stack_room < history_room ? stack_room : history_room;
}

int bounded(int depth) {
    const int room = depth_room();
    return depth < room ? depth : room;
}

} // namespace

uint64_t perft(int depth) {
    depth = bounded(depth);
    if (depth <= 0) return 1;
    compute_attacks();
    return position().white_to_move ? count_children<White>(depth) : count_children<Black>(depth);
}

std::vector<DivideEntry> divide(int depth) {
    depth = bounded(depth);
    if (depth <= 0) return {};
    compute_attacks();
    return position().white_to_move ? divide_children<White>(depth) : divide_children<Black>(depth);
}
