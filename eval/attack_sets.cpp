/*
 * Builds the current ply record's attack, checker and discoverer sets for both colours directly
 * from the board. For each colour the king pass assigns those sets, and the piece and pawn passes
 * then OR their squares in. Attack sets are not masked by occupancy, so they also hold squares
 * where the side's own men stand.
 */
#include "eval/attack_sets.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/geometry.h"
#include "board/position.h"
#include "board/side.h"
#include "eval/pawn_spans.h"

namespace {

template <Colour Us>
void add_piece_attacks(PlyState& st) {
    using S = Side<Us>;
    constexpr Colour Them = ~Us;
    const Square king = position().king_square[Them];
    const Bitboard king_bit = bit(king);
    const Bitboard king_diagonals = bishop_attacks(king);
    const Bitboard king_orthogonals = rook_attacks(king);
    Bitboard& attacks = st.attacks[Us];
    // Indexed by the side in check, whereas attacks and discoverers are indexed by the attacking
    // side.
    Bitboard& checkers = st.king_checkers[Them];

    for (Bitboard b = pieces(S::knight); b;) {
        const Square s = pop_lsb(b);
        attacks |= knight_attacks[s];
        if (knight_attacks[s] & king_bit) checkers |= bit(s);
    }
    for (Bitboard b = pieces(S::light_bishop) | pieces(S::dark_bishop); b;) {
        const Square s = pop_lsb(b);
        const Bitboard a = bishop_attacks(s);
        attacks |= a;
        // A checking slider has nothing in between, so only the others look for a blocker.
        if (a & king_bit)
            checkers |= bit(s);
        else if (bishop_lines[s] & king_bit)
            note_blocker<Us>(s, a, king_diagonals, st);
    }
    for (Bitboard b = pieces(S::rook); b;) {
        const Square s = pop_lsb(b);
        const Bitboard a = rook_attacks(s);
        attacks |= a;
        if (a & king_bit)
            checkers |= bit(s);
        else if (rook_lines[s] & king_bit)
            note_blocker<Us>(s, a, king_orthogonals, st);
    }
    for (Bitboard b = pieces(S::queen); b;) {
        const Square s = pop_lsb(b);
        const Bitboard diagonal = bishop_attacks(s), orthogonal = rook_attacks(s);
        attacks |= diagonal | orthogonal;
        // Lines are tested by kind because mixing them gives false blockers: with a queen on d1
        // and king on d7, their diagonals also meet on g4, which is not between them.
        if ((diagonal | orthogonal) & king_bit)
            checkers |= bit(s);
        else if (bishop_lines[s] & king_bit)
            note_blocker<Us>(s, diagonal, king_diagonals, st);
        else if (rook_lines[s] & king_bit)
            note_blocker<Us>(s, orthogonal, king_orthogonals, st);
    }
}

// Our king zone starts our attack set; our king gives check only when the
// kings touch. No slider has been looked at yet, so no blockers either.
template <Colour Us>
void start_with_king(PlyState& st) {
    constexpr Colour Them = ~Us;
    const Square king = position().king_square[Us];
    st.attacks[Us] = king_attacks[king];
    st.king_checkers[Them] =
        (king_attacks[king] & bit(position().king_square[Them])) ? bit(king) : 0;
    st.discoverers[Us] = 0;
}

template <Colour Us>
void add_pawn_attacks(PlyState& st) {
    constexpr Colour Them = ~Us;
    const Bitboard pawns = pieces(Side<Us>::pawn);
    st.attacks[Us] |= pawn_attack_span<Us>(pawns);
    // Our pawns that attack their king stand where one of their pawns on the
    // king's square would capture.
    st.king_checkers[Them] |= pawns & pawn_attacks[Them][position().king_square[Them]];
}

} // namespace

void compute_attacks() {
    PlyState& st = current();
    // Must precede the same colour's other passes: its assignments discard whatever the record
    // held, since make copies only the fields up to material_flags.
    start_with_king<White>(st);
    start_with_king<Black>(st);
    add_piece_attacks<White>(st);
    add_piece_attacks<Black>(st);
    add_pawn_attacks<White>(st);
    add_pawn_attacks<Black>(st);
}
