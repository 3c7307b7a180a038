#include "movegen/checks.h"

#include "movegen/gen_helpers.h"
#include "movegen/see.h"

namespace {

// Moves of our pieces that stand alone between one of our sliders and their
// king. Whether a move really leaves the line is not asked.
template <Colour Us>
ScoredMove* discovered_checks(ScoredMove* list, Bitboard allowed) {
    using S = Side<Us>;
    const Square king = position().king_square[~Us];
    for (Bitboard from_set = current().discoverers[Us] & pieces(S::own_occupancy); from_set;) {
        const Square s = pop_lsb(from_set);
        switch (position().piece_on[s] & 7) {
        case W_PAWN: {
            // A pawn on the seventh would promote: the other generators have those.
            if (S::relative_rank(s) >= 6) break;
            const Square ahead = s + S::forward;
            if (file_of(s) != file_of(king) && position().piece_on[ahead] == EMPTY) {
                list = put(list, s, ahead, 0);
                if (S::relative_rank(s) == 1 && position().piece_on[ahead + S::forward] == EMPTY)
                    list = put(list, s, ahead + S::forward, 0);
            }
            const Bitboard victims = pieces(S::their_occupancy) & allowed;
            if (file_of(s) != 7 && (victims & bit(s + S::forward + 1)))
                list = put(list, s, s + S::forward + 1, 0);
            if (file_of(s) != 0 && (victims & bit(s + S::forward - 1)))
                list = put(list, s, s + S::forward - 1, 0);
            break;
        }
        case W_KNIGHT:
            list = put_each(list, s, knight_attacks[s] & allowed);
            break;
        case W_KING: {
            // Off every line through their king that the king shares with it.
            const bool straight = file_of(s) == file_of(king) || rank_of(s) == rank_of(king);
            const Bitboard off_line = straight ? not_rook_lines[king] : not_bishop_lines[king];
            list =
                put_each(list, s, king_attacks[s] & allowed & ~current().attacks[~Us] & off_line);
            break;
        }
        case W_LIGHT_BISHOP:
        case W_DARK_BISHOP:
            list = put_each(list, s, bishop_attacks(s) & allowed);
            break;
        case W_ROOK:
            list = put_each(list, s, rook_attacks(s) & allowed);
            break;
        default:
            break; // a queen leaves no line of ours behind
        }
    }
    return list;
}

// Pawn captures onto their pieces from where the pawn then attacks their king.
template <Colour Us>
ScoredMove* pawn_capture_checks(ScoredMove* list, Bitboard allowed) {
    using S = Side<Us>;
    const Bitboard pawns =
        pieces(S::pawn) &
        ~(relative_rank_mask<Us>(0) | relative_rank_mask<Us>(6) | relative_rank_mask<Us>(7));
    const Bitboard targets =
        pieces(S::their_occupancy) & allowed & pawn_attacks[~Us][position().king_square[~Us]];
    for (Bitboard b = pawn_attacks_left<Us>(pawns) & targets; b;) {
        const Square t = pop_lsb(b);
        list = put(list, t - S::capture_left, t, 0);
    }
    for (Bitboard b = pawn_attacks_right<Us>(pawns) & targets; b;) {
        const Square t = pop_lsb(b);
        list = put(list, t - S::capture_right, t, 0);
    }
    return list;
}

// Direct checks by the pieces of from_set onto the squares attacks(from) and
// `checking` give, skipping squares that a cheap defender covers, written
// when the exchange test accepts them.
template <Colour Us, typename Attacks>
ScoredMove* direct_checks(ScoredMove* list, Bitboard from_set, Bitboard checking, Bitboard covered,
                          Attacks attacks) {
    while (from_set) {
        const Square from = pop_lsb(from_set);
        for (Bitboard to_set = attacks(from) & checking & ~covered; to_set;) {
            const Move move = make_move_code(from, pop_lsb(to_set));
            if (see<Us>(move)) {
                *list = move;
                ++list;
            }
        }
    }
    return list;
}

// Squares attacked by their pawns, or by their knights too, that are not pinned.
template <Colour Us>
Bitboard covered_by(PieceCode white_code) {
    constexpr Colour Them = ~Us;
    const Bitboard free = ~current().discoverers[Us];
    Bitboard covered = 0;
    for (Bitboard b = pieces(white_code | Side<Them>::colour_bit) & free; b;) {
        const Square s = pop_lsb(b);
        covered |= white_code == W_PAWN ? pawn_attacks[Them][s] : knight_attacks[s];
    }
    return covered;
}

// A pawn push from `from` onto `to` beside their king, written when the
// pawn will be supported there (the square is ours already, or a rook or
// queen behind the pawn on its file keeps it covered) and the exchange test
// accepts it.
template <Colour Us>
ScoredMove* supported_push(ScoredMove* list, Square from, Square to) {
    const Bitboard heavy = pieces(Side<Us>::rook) | pieces(Side<Us>::queen);
    const bool supported = (current().attacks[Us] & bit(to)) ||
                           (rook_attacks(from) & file_mask[file_of(from)] & heavy);
    const Move move = make_move_code(from, to);
    if (supported && see<Us>(move)) {
        *list = move;
        ++list;
    }
    return list;
}

// Pushes onto a square diagonally in front of their king, first on its
// h-file side (FileStep +1), then on its a-file side (-1).
template <Colour Us, int FileStep>
ScoredMove* pawn_push_checks_beside(ScoredMove* list) {
    using S = Side<Us>;
    const Square king = position().king_square[~Us];
    if (S::relative_rank(king) < 3 || file_of(king) == (FileStep > 0 ? 7 : 0)) return list;
    const Square to = king - S::forward + FileStep;
    if (position().piece_on[to] != EMPTY) return list;
    const Bitboard pawns = pieces(S::pawn);
    const Square single = to - S::forward, twice = to - 2 * S::forward;
    if (pawns & bit(single)) list = supported_push<Us>(list, single, to);
    if (S::relative_rank(king) == 4 && position().piece_on[single] == EMPTY && (pawns & bit(twice)))
        list = supported_push<Us>(list, twice, to);
    return list;
}

template <Colour Us>
ScoredMove* pawn_push_checks(ScoredMove* list) {
    list = pawn_push_checks_beside<Us, +1>(list);
    return pawn_push_checks_beside<Us, -1>(list);
}

} // namespace

template <Colour Us>
ScoredMove* generate_checks(ScoredMove* list, Bitboard targets) {
    using S = Side<Us>;
    const Square king = position().king_square[~Us];
    // Nothing of ours, nothing the captures had, and never their king.
    const Bitboard allowed = ~(targets | pieces(S::own_occupancy) | pieces(Side<~Us>::king));
    const Bitboard rook_checks = rook_attacks(king) & allowed;
    const Bitboard bishop_checks = bishop_attacks(king) & allowed;
    const Bitboard pawn_cover = covered_by<Us>(W_PAWN);
    const Bitboard knight_cover = covered_by<Us>(W_KNIGHT);

    list = discovered_checks<Us>(list, allowed);
    list = pawn_capture_checks<Us>(list, allowed);
    list = direct_checks<Us>(list, pieces(S::queen), rook_checks | bishop_checks,
                             pawn_cover | knight_cover, [](Square s) { return queen_attacks(s); });
    list = direct_checks<Us>(list, pieces(S::rook), rook_checks, pawn_cover | knight_cover,
                             [](Square s) { return rook_attacks(s); });
    list = direct_checks<Us>(list, bishops<Us>(), bishop_checks, pawn_cover,
                             [](Square s) { return bishop_attacks(s); });
    list = direct_checks<Us>(list, pieces(S::knight), knight_attacks[king] & allowed, pawn_cover,
                             [](Square s) { return knight_attacks[s]; });
    list = pawn_push_checks<Us>(list);
    *list = 0;
    return list;
}

template ScoredMove* generate_checks<White>(ScoredMove*, Bitboard);
template ScoredMove* generate_checks<Black>(ScoredMove*, Bitboard);
