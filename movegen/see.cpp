#include "movegen/see.h"

#include "eval/attack_sets.h"
#include "movegen/gen_helpers.h"

namespace {

// Worth of a recapturing piece inside the exchange.
constexpr int PAWN = 100, MINOR = 325, ROOK = 500, QUEEN = 975;
// A king that recaptures: theirs is worth enough to make any later
// recapture of ours win, ours more than anything they can win back.
constexpr int THEIR_KING = 12345, OUR_KING = 23456;
constexpr int NO_ATTACKER = -1;
// The mover may lose this much and still pass.
constexpr int MARGIN = -60;

// The board as the exchange sees it, without changing the position.
struct Exchange {
    Bitboard attackers; // A: pieces of both sides that reach the square now
    Bitboard untouched; // O: pieces not yet part of the exchange
    Bitboard diagonals; // D: diagonal sliders on a diagonal through the square
    Bitboard straights; // S: orthogonal sliders on a line through the square
};

// Adds the sliders that stood behind the piece on s on its line to the square.
inline void reveal_diagonal(Exchange& x, Square s) {
    x.attackers |= x.diagonals & x.untouched & bishop_attacks(s);
}
inline void reveal_straight(Exchange& x, Square s) {
    x.attackers |= x.straights & x.untouched & rook_attacks(s);
}

// Recaptures with the cheapest attacker of side Who: removes it, reveals what
// stood behind a slider, returns its worth (king_value for the king) or
// NO_ATTACKER. A used piece also leaves the untouched set, so that a slider
// found behind it later cannot see it again.
template <Colour Who>
int recapture(Exchange& x, Square to, int king_value) {
    const Bitboard own = x.attackers & pieces(Side<Who>::own_occupancy);
    if (!own) return NO_ATTACKER;
    Bitboard b;
    int value;
    if ((b = own & pieces(Side<Who>::pawn))) {
        value = PAWN;
    } else if ((b = own & pieces(Side<Who>::knight))) {
        value = MINOR;
    } else if ((b = own & bishops<Who>())) {
        value = MINOR;
    } else if ((b = own & pieces(Side<Who>::rook))) {
        value = ROOK;
    } else if ((b = own & pieces(Side<Who>::queen))) {
        value = QUEEN;
    } else {
        b = own; // the king
        value = king_value;
    }
    const Square s = lsb(b);
    x.attackers &= ~bit(s);
    x.untouched &= ~bit(s);
    const PieceCode kind = PieceCode(position().piece_on[s] & 7);
    if (is_bishop(kind)) {
        reveal_diagonal(x, s);
    } else if (kind == W_ROOK) {
        reveal_straight(x, s);
    } else if (kind == W_QUEEN) {
        const uint8_t line = line_type[s][to];
        if (line == LINE_RANK || line == LINE_FILE)
            reveal_straight(x, s);
        else
            reveal_diagonal(x, s);
    }
    return value;
}

// Their pieces that cannot recapture on `to` without leaving the line on
// which they are pinned to their king, unless the mover is their pinner.
template <Colour Us>
Bitboard pinned_defenders(Square from, Square to) {
    using S = Side<Us>;
    const Square king = position().king_square[~Us];
    const uint8_t* pinner = pinner_square()[Us];
    Bitboard excluded = 0;
    for (Bitboard b = current().discoverers[Us] & pieces(S::their_occupancy); b;) {
        const Square e = pop_lsb(b);
        if (from != pinner[e] && line_type[to][e] != line_type[e][king]) excluded |= bit(e);
    }
    return excluded;
}

} // namespace

template <Colour Us>
bool see(Move move) {
    using S = Side<Us>;
    constexpr Colour Them = ~Us;
    using T = Side<Them>;
    // Castling never lands on an attacked square, and its king may land on
    // its own rook's square, which is no capture.
    if (move_kind(move) == MOVE_CASTLE) [[unlikely]]
        return true;
    const Square from = move_from(move), to = move_to(move);
    const Bitboard excluded = pinned_defenders<Us>(from, to);
    const int diff = see_value[position().piece_on[from]] - see_value[position().piece_on[to]];

    // Cheap defenders answer at once.
    const Bitboard their_pawns = pieces(T::pawn) & ~excluded & pawn_attacks[Us][to];
    if (diff > PAWN && their_pawns) return false;
    const Bitboard knights =
        (pieces(S::knight) | (pieces(T::knight) & ~excluded)) & knight_attacks[to];
    if (diff > MINOR && (knights & pieces(T::knight))) return false;

    Exchange x;
    x.attackers = knights;
    x.diagonals = bishop_lines[to] & (bishops<Us>() | pieces(S::queen) |
                                      ((bishops<Them>() | pieces(T::queen)) & ~excluded));
    if (x.diagonals) x.attackers |= x.diagonals & bishop_attacks(to);
    if (diff > MINOR && (x.attackers & bishops<Them>())) return false;
    x.straights = rook_lines[to] & (pieces(S::queen) | pieces(S::rook) |
                                    ((pieces(T::queen) | pieces(T::rook)) & ~excluded));
    if (x.straights) x.attackers |= x.straights & rook_attacks(to);

    x.untouched = ~(bit(from) | bit(to));
    const Bitboard kings = pieces(S::king) | pieces(T::king);
    x.attackers = (x.attackers | (kings & king_attacks[to]) | their_pawns |
                   (pieces(S::pawn) & pawn_attacks[Them][to])) &
                  x.untouched;

    // What stood behind the mover on its line to the square.
    switch (line_type[from][to]) {
    case LINE_RANK:
    case LINE_FILE:
        reveal_straight(x, from);
        break;
    case LINE_A1H8_DIAGONAL:
    case LINE_H1A8_DIAGONAL:
        reveal_diagonal(x, from);
        break;
    default:
        break;
    }

    int balance = -diff;
    for (;;) {
        x.untouched &= ~x.attackers;
        const int theirs = recapture<Them>(x, to, THEIR_KING);
        if (theirs == NO_ATTACKER) return true;
        balance += theirs;
        if (balance < MARGIN) return false;
        // Our king alone may take their king's recapture back: theirs was illegal.
        const Bitboard ours = x.attackers & pieces(S::own_occupancy);
        if (ours && ours == (ours & pieces(S::king)) && balance > 6174) return true;
        const int mine = recapture<Us>(x, to, OUR_KING);
        if (mine == NO_ATTACKER) return false;
        balance -= mine;
        if (balance >= MARGIN) return true;
    }
}

template bool see<White>(Move);
template bool see<Black>(Move);
