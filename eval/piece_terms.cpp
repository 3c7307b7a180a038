#include "eval/piece_terms.h"

#include "board/attacks.h"
#include "eval/attack_sets.h"
#include "eval/piece_pass.h"

namespace {

constexpr PackedScore BLOCKED_PAWN = pack(-3, -10);

// Bonus of a slider for the single piece between it and the enemy king, by
// the code of that piece as seen from White (a Black slider reads code ^ 8).
constexpr PackedScore Q_OWN = pack(2, 4), Q_ENEMY = pack(2, 5), Q_OWN_PAWN = pack(1, 2);
constexpr PackedScore R_OWN = pack(3, 5), R_ENEMY = pack(2, 5);
constexpr PackedScore B_OWN = pack(3, 5), B_ENEMY = pack(2, 5);
constexpr PackedScore PINNED_QUEEN = pack(10, 20), PINNED_ROOK = pack(15, 25);
// clang-format off
constexpr PackedScore QUEEN_LINE_BLOCKER[16] = {
//  -  P           N        K      light    dark     R            Q
    0, 0,          Q_OWN,   Q_OWN, Q_OWN,   Q_OWN,   0,           0,
    0, 0,          Q_ENEMY, 0,     Q_ENEMY, Q_ENEMY, 0,           0};
constexpr PackedScore QUEEN_DIAGONAL_BLOCKER[16] = {
    0, Q_OWN_PAWN, Q_OWN,   Q_OWN, 0,       0,       Q_OWN,       0,
    0, 0,          Q_ENEMY, 0,     0,       0,       Q_ENEMY,     0};
constexpr PackedScore ROOK_BLOCKER[16] = {
    0, 0,          R_OWN,   R_OWN, R_OWN,   R_OWN,   0,           0,
    0, R_ENEMY,    R_ENEMY, 0,     R_ENEMY, R_ENEMY, 0,           PINNED_QUEEN};
constexpr PackedScore BISHOP_BLOCKER[16] = {
    0, B_OWN,      B_OWN,   B_OWN, 0,       0,       B_OWN,       0,
    0, B_ENEMY,    B_ENEMY, 0,     0,       0,       PINNED_ROOK, PINNED_QUEEN};
// clang-format on

// Squares that shut a bishop in when enemy pawns stand on them; 64 = none.
struct BishopTrap {
    uint8_t step1[64], step2[64];
};
constexpr BishopTrap make_bishop_traps() {
    BishopTrap t{};
    for (int s = 0; s < 64; ++s)
        t.step1[s] = t.step2[s] = 64;
    const int table[][3] = {{A7, B6, C7}, {H7, G6, F7}, {A6, B5, C6}, {H6, G5, F6},
                            {B8, C7, D8}, {G8, F7, E8}, {A2, B3, C2}, {H2, G3, F2},
                            {A3, B4, C3}, {H3, G4, F3}, {B1, C2, D1}, {G1, F2, E1}};
    for (const auto& row : table) {
        t.step1[row[0]] = uint8_t(row[1]);
        t.step2[row[0]] = uint8_t(row[2]);
    }
    return t;
}
constexpr BishopTrap BISHOP_TRAPS = make_bishop_traps();

template <Colour Us>
constexpr PieceCode as_white(PieceCode p) {
    return Us == White ? p : PieceCode(p ^ BLACK_BIT);
}

template <Colour Us>
constexpr Bitboard outpost_zone() {
    return Us == White ? WHITE_OUTPOST_ZONE : BLACK_OUTPOST_ZONE;
}

// One side's half of the pass, every term from that side's point of view.
template <Colour Us>
class SidePass {
    using S = Side<Us>;
    static constexpr Colour Them = opposite(Us);
    using T = Side<Them>;

  public:
    SidePass(const PassBoard& board, PieceCounters& counters, const PawnEntry& entry)
        : board_(board), counters_(counters), entry_(entry), st_(current()) {}

    PackedScore run() {
        PackedScore score = BLOCKED_PAWN * popcount(S::push(pieces(S::pawn)) & position.occupied);
        for (Bitboard b = pieces(S::queen); b;)
            score += queen(pop_lsb(b));
        for (Bitboard b = pieces(S::rook); b;)
            score += rook(pop_lsb(b));
        for (Bitboard b = bishops_of<Us>(); b;)
            score += bishop(pop_lsb(b));
        for (Bitboard b = pieces(S::knight); b;)
            score += knight(pop_lsb(b));
        return score;
    }

  private:
    Bitboard their_king_bit() const { return bit(king_of<Them>()); }
    Bitboard own_zone() const { return board_.king_zone[Us]; }
    Bitboard their_zone() const { return board_.king_zone[Them]; }
    // Squares no enemy pawn guards.
    Bitboard unguarded() const { return ~board_.pawn_attacks[Them]; }
    bool hit_by_pawn(Square s) const { return board_.pawn_attacks[Them] & bit(s); }
    // Enemy pieces no enemy pawn guards, and the enemy king's zone.
    Bitboard outpost_targets() const {
        return (position.bitboards[S::their_occupancy] & unguarded()) | their_zone();
    }
    // Where a minor may go: not our own square, not guarded by an enemy pawn,
    // or an enemy piece.
    Bitboard minor_targets() const {
        const Bitboard theirs = position.bitboards[S::their_occupancy];
        return (~position.bitboards[S::own_occupancy] & unguarded()) | (theirs & ~pieces(T::pawn));
    }
    bool defended_by_pawn(Square s) const { return S::their_pawn_attacks()[s] & pieces(S::pawn); }
    // No enemy pawn on the neighbouring files can ever chase a piece from s.
    bool outpost_square(Square s) const {
        return (outpost_zone<Us>() & bit(s)) && !(pieces(T::pawn) & adjacent_files[file_of(s)] &
                                                  ranks_above[Us][S::relative_rank(s)]);
    }

    // Attack set, check and king-zone count of one piece.
    void reach(Square s, Bitboard a, int weight) {
        S::attacks(st_) |= a;
        if (a & their_king_bit()) S::their_king_checkers(st_) |= bit(s);
        if (a & their_zone()) {
            ++counters_.attackers[Us];
            counters_.attack_weight[Us] += weight;
        }
    }

    // An enemy king on one of the lines from s that the slider does not reach:
    // the single piece in between is noted as a blocker and scores by its kind.
    PackedScore line_blocker(Square s, Bitboard slider, Bitboard lines, Bitboard king_same_kind,
                             const PackedScore (&bonus)[16]) {
        if ((slider & their_king_bit()) || !(lines & their_king_bit())) return 0;
        const Bitboard x = note_blocker<Us>(s, slider, king_same_kind, st_);
        return x ? bonus[as_white<Us>(position.piece_on[lsb(x)])] : 0;
    }

    PackedScore queen(Square s);
    PackedScore rook(Square s);
    PackedScore bishop(Square s);
    PackedScore knight(Square s);
    PackedScore bishop_pawn_colour(Square s);

    const PassBoard& board_;
    PieceCounters& counters_;
    const PawnEntry& entry_;
    PlyState& st_;
};

template <Colour Us>
PackedScore SidePass<Us>::queen(Square s) {
    const Bitboard diagonal = bishop_attacks(s), orthogonal = rook_attacks(s);
    const Bitboard a = diagonal | orthogonal;
    PackedScore score = 0;
    reach(s, a, 40);
    // The king stands on a diagonal or on a rank or file of s, never on both.
    score += line_blocker(s, diagonal, bishop_lines[s], board_.king_diagonals[Them],
                          QUEEN_DIAGONAL_BLOCKER);
    score += line_blocker(s, orthogonal, rook_lines[s], board_.king_orthogonals[Them],
                          QUEEN_LINE_BLOCKER);
    if (a & own_zone()) score += pack(5, 2);
    score += pack(2, 2) * popcount(a & ~position.bitboards[S::own_occupancy] & unguarded());
    if (a & position.bitboards[S::their_occupancy] & unguarded()) score += pack(4, 4);
    if (hit_by_pawn(s)) {
        ++counters_.threats[Them];
        score += pack(-8, -12);
    }
    if (S::relative_rank(s) == 6 &&
        ((pieces(T::pawn) | pieces(T::king)) & (S::rank(6) | S::rank(7)))) {
        const bool doubled =
            (orthogonal & pieces(S::rook) & S::rank(6)) && (pieces(T::king) & S::rank(7));
        score += doubled ? pack(15, 40) : pack(5, 25);
    }
    return score;
}

template <Colour Us>
PackedScore SidePass<Us>::rook(Square s) {
    const Bitboard a = rook_attacks(s);
    PackedScore score = 0;
    reach(s, a, 25);
    score += line_blocker(s, a, rook_lines[s], board_.king_orthogonals[Them], ROOK_BLOCKER);
    if (a & own_zone()) score += pack(3, 1);
    score += pack(2, 3) * popcount(a & ~pieces(S::pawn) & unguarded());
    if (a & pieces(T::pawn) & unguarded()) score += pack(2, 3);
    if (a & (pieces(T::knight) | bishops_of<Them>()) & unguarded()) score += pack(4, 5);
    if (a & pieces(T::queen)) {
        ++counters_.threats[Us];
        score += pack(5, 5);
    }
    if (hit_by_pawn(s)) {
        ++counters_.threats[Them];
        score += pack(-7, -10);
    }
    score += rook_file_term<Us>(s);
    if (outpost_square(s) && defended_by_pawn(s))
        score += (a & rank_mask[rank_of(s)] & outpost_targets()) ? pack(4, 6) : pack(1, 2);

    const Bitboard their_king = pieces(T::king), their_pawns = pieces(T::pawn);
    switch (S::relative_rank(s)) {
    case 7:
        if (their_king & S::rank(7)) score += pack(5, 10);
        break;
    case 6:
        if ((their_pawns | their_king) & (S::rank(6) | S::rank(7))) {
            const bool doubled = (their_king & S::rank(7)) &&
                                 (a & (pieces(S::queen) | pieces(S::rook)) & S::rank(6));
            score += doubled ? pack(20, 50) : pack(10, 30);
        }
        break;
    case 5:
        if ((their_pawns | their_king) & (S::rank(5) | S::rank(6) | S::rank(7)))
            score += pack(5, 15);
        break;
    default:
        break;
    }
    return score;
}

template <Colour Us>
PackedScore SidePass<Us>::bishop(Square s) {
    const Bitboard a = bishop_attacks(s);
    PackedScore score = 0;
    reach(s, a, 15);
    score += line_blocker(s, a, bishop_lines[s], board_.king_diagonals[Them], BISHOP_BLOCKER);
    if (a & own_zone()) score += pack(2, 1);
    score += pack(5, 5) * popcount(a & minor_targets() & ranks_above[Us][S::relative_rank(s)]);
    if (a & pieces(T::pawn) & unguarded()) score += pack(3, 4);
    if (a & pieces(T::knight) & unguarded()) score += pack(5, 5);
    if (a & (pieces(T::rook) | pieces(T::queen))) {
        ++counters_.threats[Us];
        score += pack(7, 10);
    }
    if (hit_by_pawn(s)) {
        ++counters_.threats[Them];
        score += pack(-5, -7);
    }
    score += bishop_pawn_colour(s);
    if (outpost_square(s) && defended_by_pawn(s))
        score += (a & outpost_targets()) ? pack(4, 6) : pack(1, 2);
    return score + trapped_bishop_term<Us>(s);
}

// Own pawns on the bishop's colour hem it in, blocked ones twice; enemy pawns
// on that colour weigh half. Loose enemy pawns of its colour behind it are
// targets.
template <Colour Us>
PackedScore SidePass<Us>::bishop_pawn_colour(Square s) {
    const bool light = !(DARK_SQUARES & bit(s));
    const int crowd = colour_pawns_of<Us>(entry_, light) + colour_pawns_of<Them>(entry_, light) / 2;
    const Bitboard colour = light ? LIGHT_SQUARES : DARK_SQUARES;
    const Bitboard targets = pieces(T::pawn) & colour & ~ranks_from[Us][S::relative_rank(s)] &
                             ~board_.pawn_attacks[Them];
    return pack(-crowd, -crowd) + 2 * popcount(targets);
}

template <Colour Us>
PackedScore SidePass<Us>::knight(Square s) {
    const Bitboard a = knight_attacks[s];
    PackedScore score = 0;
    S::attacks(st_) |= a;
    if (a & their_king_bit()) S::their_king_checkers(st_) |= bit(s);
    if (a & (their_zone() | their_king_bit())) {
        ++counters_.attackers[Us];
        counters_.attack_weight[Us] += 15;
    }
    if (a & (own_zone() | bit(king_of<Us>()))) score += pack(4, 2);
    score += pack(6, 8) * popcount(a & minor_targets() & ranks_above[Us][S::relative_rank(s)]);
    if (a & pieces(T::pawn) & unguarded()) score += pack(3, 4);
    if (a & bishops_of<Them>() & unguarded()) score += pack(5, 5);
    if (a & (pieces(T::rook) | pieces(T::queen))) {
        ++counters_.threats[Us];
        score += pack(7, 10);
    }
    if (hit_by_pawn(s)) {
        ++counters_.threats[Them];
        score += pack(-5, -7);
    }
    if (outpost_square(s)) {
        if (!defended_by_pawn(s)) {
            score += pack(2, 3);
        } else if (!(a & outpost_targets())) {
            score += pack(4, 6);
        } else {
            score += S::relative_rank(s) == 4 ? pack(11, 13) : pack(9, 11);
            if (file_of(s) == 3 || file_of(s) == 4) score += pack(3, 3);
        }
    }
    return score;
}

// Pawn attacks and pawn checks open the sets; a pawn touching the enemy king
// zone opens the attacker count.
template <Colour Us>
void start_side(PassBoard& board, PieceCounters& counters, PlyState& st) {
    using S = Side<Us>;
    constexpr Colour Them = opposite(Us);
    const Bitboard pawns = pieces(S::pawn);
    board.pawn_attacks[Us] = pawn_attack_span<Us>(pawns);
    board.king_zone[Us] = king_attacks[king_of<Us>()];
    board.king_diagonals[Us] = bishop_attacks(king_of<Us>());
    board.king_orthogonals[Us] = rook_attacks(king_of<Us>());
    S::attacks(st) = board.pawn_attacks[Us];
    S::their_king_checkers(st) = pawns & S::their_pawn_attacks()[king_of<Them>()];
    S::discoverers(st) = 0;
    counters.attackers[Us] = (board.pawn_attacks[Us] & king_attacks[king_of<Them>()]) ? 1 : 0;
    counters.attack_weight[Us] = 0;
    counters.threats[Us] = 0;
}

// The king zones join the attack sets; kings standing side by side (an
// illegal position) check each other.
void finish_kings(const PassBoard& board, PlyState& st) {
    st.white_attacks |= board.king_zone[White];
    st.black_attacks |= board.king_zone[Black];
    if (board.king_zone[White] & bit(king_of<Black>())) {
        st.white_king_checkers |= bit(king_of<Black>());
        st.black_king_checkers |= bit(king_of<White>());
    }
}

} // namespace

template <Colour Us>
PackedScore rook_file_term(Square s) {
    using S = Side<Us>;
    constexpr Colour Them = opposite(Us);
    const Bitboard ahead = ahead_on_file[Us][s];
    const Bitboard own_pawns = pieces(S::pawn), their_pawns = pieces(Side<Them>::pawn);
    if (ahead & own_pawns) return 0;
    PackedScore score;
    if (!(ahead & their_pawns)) {
        // An open file, unless an enemy minor guarded by a pawn stands on it.
        const Bitboard posts = ahead & (pieces(Side<Them>::knight) | bishops_of<Them>()) &
                               pawn_attack_span<Them>(their_pawns);
        if (!posts) {
            score = pack(23, 16);
        } else {
            const Square x = rearmost<Us>(posts);
            const bool can_chase =
                own_pawns & adjacent_files[file_of(x)] & ~ranks_from[Us][S::relative_rank(x)];
            score = can_chase ? pack(18, 11) : pack(13, 6);
        }
    } else {
        // Half open: the first enemy pawn is a target unless a pawn backs it.
        const Square x = rearmost<Us>(ahead & their_pawns);
        const bool backed =
            their_pawns & adjacent_files[file_of(x)] & ranks_above[Us][S::relative_rank(x)];
        score = backed ? pack(3, 6) : pack(8, 11);
    }
    if (ahead & pieces(Side<Them>::king)) score += pack(15, 0);
    return score;
}

template <Colour Us>
PackedScore trapped_bishop_term(Square s) {
    const Bitboard their_pawns = pieces(Side<opposite(Us)>::pawn);
    const int step1 = BISHOP_TRAPS.step1[s], step2 = BISHOP_TRAPS.step2[s];
    if (step1 == 64 || !(their_pawns & bit(step1))) return 0;
    return (their_pawns & bit(step2)) ? pack(-80, -80) : pack(-40, -40);
}

template PackedScore rook_file_term<White>(Square);
template PackedScore rook_file_term<Black>(Square);
template PackedScore trapped_bishop_term<White>(Square);
template PackedScore trapped_bishop_term<Black>(Square);

PackedScore evaluate_pieces(const PawnEntry& entry, uint8_t material_flags,
                            PieceCounters& counters) {
    PlyState& st = current();
    PassBoard board;
    start_side<White>(board, counters, st);
    start_side<Black>(board, counters, st);
    PackedScore score = SidePass<White>(board, counters, entry).run() -
                        SidePass<Black>(board, counters, entry).run();
    finish_kings(board, st);
    score += king_terms(counters, entry);
    return score + passed_pawn_terms(entry, material_flags);
}

PackedScore evaluate_pieces(const PawnEntry& entry, uint8_t material_flags) {
    PieceCounters counters;
    return evaluate_pieces(entry, material_flags, counters);
}
