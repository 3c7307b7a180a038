#include "eval/piece_terms.h"

#include "board/attacks.h"
#include "eval/attack_sets.h"
#include "eval/king_terms.h"
#include "eval/passer_terms.h"
#include "eval/piece_pass.h"

namespace {

constexpr PackedScore BLOCKED_PAWN = pack(-3, -10);

// Weight of a piece that reaches the enemy king zone, in the king-attack sum.
constexpr int QUEEN_KING_WEIGHT = 40, ROOK_KING_WEIGHT = 25, BISHOP_KING_WEIGHT = 15,
              KNIGHT_KING_WEIGHT = 15;

// A piece that guards squares around its own king.
constexpr PackedScore QUEEN_NEAR_OWN_KING = pack(5, 2), ROOK_NEAR_OWN_KING = pack(3, 1),
                      BISHOP_NEAR_OWN_KING = pack(2, 1), KNIGHT_NEAR_OWN_KING = pack(4, 2);

// Mobility, per square reached (which squares count differs by piece).
constexpr PackedScore QUEEN_MOBILITY = pack(2, 2), ROOK_MOBILITY = pack(2, 3),
                      BISHOP_MOBILITY = pack(5, 5), KNIGHT_MOBILITY = pack(6, 8);

// Attacks on enemy men that no enemy pawn guards.
constexpr PackedScore QUEEN_LOOSE_TARGET = pack(4, 4);
constexpr PackedScore ROOK_LOOSE_PAWN = pack(2, 3), ROOK_LOOSE_MINOR = pack(4, 5);
constexpr PackedScore MINOR_LOOSE_PAWN = pack(3, 4), MINOR_LOOSE_MINOR = pack(5, 5);

// Threats: attacking a heavier enemy piece, and being attacked by an enemy pawn.
constexpr PackedScore ROOK_THREAT = pack(5, 5), MINOR_THREAT = pack(7, 10);
constexpr PackedScore QUEEN_HIT_BY_PAWN = pack(-8, -12), ROOK_HIT_BY_PAWN = pack(-7, -10),
                      MINOR_HIT_BY_PAWN = pack(-5, -7);

// Heavy pieces on the 7th rank (enemy pawns there or the king on the 8th),
// doubled with a rook or queen along the rank while the king stands on the 8th.
constexpr PackedScore QUEEN_ON_7TH = pack(5, 25), QUEEN_ON_7TH_DOUBLED = pack(15, 40);
constexpr PackedScore ROOK_ON_7TH = pack(10, 30), ROOK_ON_7TH_DOUBLED = pack(20, 50);
// A rook on the 8th beside the enemy king, on the 6th with enemy men ahead.
constexpr PackedScore ROOK_ON_8TH = pack(5, 10), ROOK_ON_6TH = pack(5, 15);

// Outposts of a rook or bishop defended by a pawn, with or without targets in reach.
constexpr PackedScore OUTPOST_WITH_TARGETS = pack(4, 6), OUTPOST = pack(1, 2);
// Knight outposts: not defended by a pawn; defended without targets in
// reach; with targets, on the 5th rank or on the 4th or 6th; and with
// targets a bonus on the d- and e-files.
constexpr PackedScore KNIGHT_OUTPOST_UNDEFENDED = pack(2, 3), KNIGHT_OUTPOST = pack(4, 6),
                      KNIGHT_OUTPOST_TARGETS_5TH = pack(11, 13),
                      KNIGHT_OUTPOST_TARGETS = pack(9, 11), KNIGHT_OUTPOST_CENTRE = pack(3, 3);

// Own pawns on the bishop's colour, per pawn (enemy pawns half), and enemy
// pawns of its colour it can attack from behind (ending only).
constexpr PackedScore BISHOP_COLOUR_PAWN = pack(-1, -1);
constexpr PackedScore BISHOP_COLOUR_TARGET = 2;

// Rook files: open; open but with an enemy minor post that a pawn of ours
// can or cannot chase; half open with the enemy pawn backed or not; the
// enemy king on the file.
constexpr PackedScore ROOK_OPEN_FILE = pack(23, 16), ROOK_OPEN_FILE_CHASEABLE_POST = pack(18, 11),
                      ROOK_OPEN_FILE_POST = pack(13, 6), ROOK_HALF_OPEN_BACKED = pack(3, 6),
                      ROOK_HALF_OPEN = pack(8, 11), ROOK_FILE_KING = pack(15, 0);

// A bishop shut in by enemy pawns on one or both trap squares.
constexpr PackedScore BISHOP_TRAPPED = pack(-80, -80), BISHOP_HALF_TRAPPED = pack(-40, -40);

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

// One side's half of the pass, every term from that side's point of view.
template <Colour Us>
class SidePass {
    using S = Side<Us>;
    static constexpr Colour Them = ~Us;
    using T = Side<Them>;

  public:
    SidePass(const PassBoard& board, PieceCounters& counters, const PawnEntry& entry)
        : board_(board), counters_(counters), entry_(entry), st_(current()) {}

    PackedScore run() {
        PackedScore score = BLOCKED_PAWN * popcount(S::push(pieces(S::pawn)) & position().occupied);
        for (Bitboard b = pieces(S::queen); b;)
            score += queen(pop_lsb(b));
        for (Bitboard b = pieces(S::rook); b;)
            score += rook(pop_lsb(b));
        for (Bitboard b = bishops<Us>(); b;)
            score += bishop(pop_lsb(b));
        for (Bitboard b = pieces(S::knight); b;)
            score += knight(pop_lsb(b));
        return score;
    }

  private:
    Bitboard their_king_bit() const { return bit(position().king_square[Them]); }
    Bitboard own_zone() const { return board_.king_zone[Us]; }
    Bitboard their_zone() const { return board_.king_zone[Them]; }
    // Squares no enemy pawn guards.
    Bitboard unguarded() const { return ~board_.pawn_attacks[Them]; }
    bool hit_by_pawn(Square s) const { return board_.pawn_attacks[Them] & bit(s); }
    // Enemy pieces no enemy pawn guards, and the enemy king's zone.
    Bitboard outpost_targets() const {
        return (pieces(S::their_occupancy) & unguarded()) | their_zone();
    }
    // Where a minor may go: not our own square, not guarded by an enemy pawn,
    // or an enemy piece.
    Bitboard minor_targets() const {
        const Bitboard theirs = pieces(S::their_occupancy);
        return (~pieces(S::own_occupancy) & unguarded()) | (theirs & ~pieces(T::pawn));
    }
    bool defended_by_pawn(Square s) const { return pawn_attacks[Them][s] & pieces(S::pawn); }
    // No enemy pawn on the neighbouring files can ever chase a piece from s.
    bool outpost_square(Square s) const {
        return (OUTPOST_ZONE[Us] & bit(s)) && !(pieces(T::pawn) & adjacent_files[file_of(s)] &
                                                ranks_above[Us][S::relative_rank(s)]);
    }

    // Attack set, check and king-zone count of one piece; zone is what counts
    // as the enemy king's surroundings for it.
    void reach(Square s, Bitboard a, int weight, Bitboard zone) {
        st_.attacks[Us] |= a;
        if (a & their_king_bit()) st_.king_checkers[Them] |= bit(s);
        if (a & zone) {
            ++counters_.attackers[Us];
            counters_.attack_weight[Us] += weight;
        }
    }

    // Threats: attacking one of the heavier enemy pieces counts a threat of
    // ours, standing where an enemy pawn attacks counts one of theirs.
    PackedScore threats(Square s, Bitboard a, Bitboard heavier, PackedScore threat,
                        PackedScore hit_by_pawn_score) {
        PackedScore score = 0;
        if (a & heavier) {
            ++counters_.threats[Us];
            score += threat;
        }
        if (hit_by_pawn(s)) {
            ++counters_.threats[Them];
            score += hit_by_pawn_score;
        }
        return score;
    }

    // An enemy king on one of the lines from s that the slider does not reach:
    // the single piece in between is noted as a blocker and scores by its kind.
    PackedScore line_blocker(Square s, Bitboard slider, Bitboard lines, Bitboard king_same_kind,
                             const PackedScore (&bonus)[16]) {
        if ((slider & their_king_bit()) || !(lines & their_king_bit())) return 0;
        const Bitboard x = note_blocker<Us>(s, slider, king_same_kind, st_);
        return x ? bonus[position().piece_on[lsb(x)] ^ S::colour_bit] : 0;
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
    reach(s, a, QUEEN_KING_WEIGHT, their_zone());
    // The king stands on a diagonal or on a rank or file of s, never on both.
    score += line_blocker(s, diagonal, bishop_lines[s], board_.king_diagonals[Them],
                          QUEEN_DIAGONAL_BLOCKER);
    score += line_blocker(s, orthogonal, rook_lines[s], board_.king_orthogonals[Them],
                          QUEEN_LINE_BLOCKER);
    if (a & own_zone()) score += QUEEN_NEAR_OWN_KING;
    score += QUEEN_MOBILITY * popcount(a & ~pieces(S::own_occupancy) & unguarded());
    if (a & pieces(S::their_occupancy) & unguarded()) score += QUEEN_LOOSE_TARGET;
    score += threats(s, a, 0, 0, QUEEN_HIT_BY_PAWN);
    if (S::relative_rank(s) == 6 &&
        ((pieces(T::pawn) | pieces(T::king)) & (S::rank(6) | S::rank(7)))) {
        const bool doubled =
            (orthogonal & pieces(S::rook) & S::rank(6)) && (pieces(T::king) & S::rank(7));
        score += doubled ? QUEEN_ON_7TH_DOUBLED : QUEEN_ON_7TH;
    }
    return score;
}

template <Colour Us>
PackedScore SidePass<Us>::rook(Square s) {
    const Bitboard a = rook_attacks(s);
    PackedScore score = 0;
    reach(s, a, ROOK_KING_WEIGHT, their_zone());
    score += line_blocker(s, a, rook_lines[s], board_.king_orthogonals[Them], ROOK_BLOCKER);
    if (a & own_zone()) score += ROOK_NEAR_OWN_KING;
    score += ROOK_MOBILITY * popcount(a & ~pieces(S::pawn) & unguarded());
    if (a & pieces(T::pawn) & unguarded()) score += ROOK_LOOSE_PAWN;
    if (a & (pieces(T::knight) | bishops<Them>()) & unguarded()) score += ROOK_LOOSE_MINOR;
    score += threats(s, a, pieces(T::queen), ROOK_THREAT, ROOK_HIT_BY_PAWN);
    score += rook_file_term<Us>(s);
    if (outpost_square(s) && defended_by_pawn(s))
        score += (a & rank_mask[rank_of(s)] & outpost_targets()) ? OUTPOST_WITH_TARGETS : OUTPOST;

    const Bitboard their_king = pieces(T::king), their_pawns = pieces(T::pawn);
    switch (S::relative_rank(s)) {
    case 7:
        if (their_king & S::rank(7)) score += ROOK_ON_8TH;
        break;
    case 6:
        if ((their_pawns | their_king) & (S::rank(6) | S::rank(7))) {
            const bool doubled = (their_king & S::rank(7)) &&
                                 (a & (pieces(S::queen) | pieces(S::rook)) & S::rank(6));
            score += doubled ? ROOK_ON_7TH_DOUBLED : ROOK_ON_7TH;
        }
        break;
    case 5:
        if ((their_pawns | their_king) & (S::rank(5) | S::rank(6) | S::rank(7)))
            score += ROOK_ON_6TH;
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
    reach(s, a, BISHOP_KING_WEIGHT, their_zone());
    score += line_blocker(s, a, bishop_lines[s], board_.king_diagonals[Them], BISHOP_BLOCKER);
    if (a & own_zone()) score += BISHOP_NEAR_OWN_KING;
    score += BISHOP_MOBILITY * popcount(a & minor_targets() & ranks_above[Us][S::relative_rank(s)]);
    if (a & pieces(T::pawn) & unguarded()) score += MINOR_LOOSE_PAWN;
    if (a & pieces(T::knight) & unguarded()) score += MINOR_LOOSE_MINOR;
    score += threats(s, a, pieces(T::rook) | pieces(T::queen), MINOR_THREAT, MINOR_HIT_BY_PAWN);
    score += bishop_pawn_colour(s);
    if (outpost_square(s) && defended_by_pawn(s))
        score += (a & outpost_targets()) ? OUTPOST_WITH_TARGETS : OUTPOST;
    return score + trapped_bishop_term<Us>(s);
}

// Own pawns on the bishop's colour hem it in, blocked ones twice; enemy pawns
// on that colour weigh half. Loose enemy pawns of its colour behind it are
// targets.
template <Colour Us>
PackedScore SidePass<Us>::bishop_pawn_colour(Square s) {
    const bool light = !(DARK_SQUARES & bit(s));
    const uint8_t* colour_pawns = light ? entry_.light_pawns : entry_.dark_pawns;
    const int crowd = colour_pawns[Us] + colour_pawns[Them] / 2;
    const Bitboard colour = light ? LIGHT_SQUARES : DARK_SQUARES;
    const Bitboard targets = pieces(T::pawn) & colour & ~ranks_from[Us][S::relative_rank(s)] &
                             ~board_.pawn_attacks[Them];
    return BISHOP_COLOUR_PAWN * crowd + BISHOP_COLOUR_TARGET * popcount(targets);
}

template <Colour Us>
PackedScore SidePass<Us>::knight(Square s) {
    const Bitboard a = knight_attacks[s];
    PackedScore score = 0;
    // A knight's short reach counts the king's own square as its zone too.
    reach(s, a, KNIGHT_KING_WEIGHT, their_zone() | their_king_bit());
    if (a & (own_zone() | bit(position().king_square[Us]))) score += KNIGHT_NEAR_OWN_KING;
    score += KNIGHT_MOBILITY * popcount(a & minor_targets() & ranks_above[Us][S::relative_rank(s)]);
    if (a & pieces(T::pawn) & unguarded()) score += MINOR_LOOSE_PAWN;
    if (a & bishops<Them>() & unguarded()) score += MINOR_LOOSE_MINOR;
    score += threats(s, a, pieces(T::rook) | pieces(T::queen), MINOR_THREAT, MINOR_HIT_BY_PAWN);
    if (outpost_square(s)) {
        if (!defended_by_pawn(s)) {
            score += KNIGHT_OUTPOST_UNDEFENDED;
        } else if (!(a & outpost_targets())) {
            score += KNIGHT_OUTPOST;
        } else {
            score += S::relative_rank(s) == 4 ? KNIGHT_OUTPOST_TARGETS_5TH : KNIGHT_OUTPOST_TARGETS;
            if (file_of(s) == 3 || file_of(s) == 4) score += KNIGHT_OUTPOST_CENTRE;
        }
    }
    return score;
}

// Pawn attacks and pawn checks open the sets; a pawn touching the enemy king
// zone opens the attacker count.
template <Colour Us>
void start_side(PassBoard& board, PieceCounters& counters, PlyState& st) {
    using S = Side<Us>;
    constexpr Colour Them = ~Us;
    const Bitboard pawns = pieces(S::pawn);
    board.pawn_attacks[Us] = pawn_attack_span<Us>(pawns);
    board.king_zone[Us] = king_attacks[position().king_square[Us]];
    board.king_diagonals[Us] = bishop_attacks(position().king_square[Us]);
    board.king_orthogonals[Us] = rook_attacks(position().king_square[Us]);
    st.attacks[Us] = board.pawn_attacks[Us];
    st.king_checkers[Them] = pawns & pawn_attacks[Them][position().king_square[Them]];
    st.discoverers[Us] = 0;
    counters.attackers[Us] =
        (board.pawn_attacks[Us] & king_attacks[position().king_square[Them]]) ? 1 : 0;
    counters.attack_weight[Us] = 0;
    counters.threats[Us] = 0;
}

// The king zones join the attack sets; kings standing side by side (an
// illegal position) check each other.
void finish_kings(const PassBoard& board, PlyState& st) {
    st.attacks[White] |= board.king_zone[White];
    st.attacks[Black] |= board.king_zone[Black];
    if (board.king_zone[White] & bit(position().king_square[Black])) {
        st.king_checkers[White] |= bit(position().king_square[Black]);
        st.king_checkers[Black] |= bit(position().king_square[White]);
    }
}

} // namespace

template <Colour Us>
PackedScore rook_file_term(Square s) {
    using S = Side<Us>;
    constexpr Colour Them = ~Us;
    using T = Side<Them>;
    const Bitboard ahead = ahead_on_file[Us][s];
    const Bitboard own_pawns = pieces(S::pawn), their_pawns = pieces(T::pawn);
    if (ahead & own_pawns) return 0;
    PackedScore score;
    if (!(ahead & their_pawns)) {
        // An open file, unless an enemy minor guarded by a pawn stands on it.
        const Bitboard posts =
            ahead & (pieces(T::knight) | bishops<Them>()) & pawn_attack_span<Them>(their_pawns);
        if (!posts) {
            score = ROOK_OPEN_FILE;
        } else {
            const Square x = rearmost<Us>(posts);
            const bool can_chase =
                own_pawns & adjacent_files[file_of(x)] & ~ranks_from[Us][S::relative_rank(x)];
            score = can_chase ? ROOK_OPEN_FILE_CHASEABLE_POST : ROOK_OPEN_FILE_POST;
        }
    } else {
        // Half open: the first enemy pawn is a target unless a pawn backs it.
        const Square x = rearmost<Us>(ahead & their_pawns);
        const bool backed =
            their_pawns & adjacent_files[file_of(x)] & ranks_above[Us][S::relative_rank(x)];
        score = backed ? ROOK_HALF_OPEN_BACKED : ROOK_HALF_OPEN;
    }
    if (ahead & pieces(T::king)) score += ROOK_FILE_KING;
    return score;
}

template <Colour Us>
PackedScore trapped_bishop_term(Square s) {
    const Bitboard their_pawns = pieces(Side<~Us>::pawn);
    const int step1 = BISHOP_TRAPS.step1[s], step2 = BISHOP_TRAPS.step2[s];
    if (step1 == 64 || !(their_pawns & bit(step1))) return 0;
    return (their_pawns & bit(step2)) ? BISHOP_TRAPPED : BISHOP_HALF_TRAPPED;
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
