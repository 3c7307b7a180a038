#include "eval/king_terms.h"

#include <initializer_list>

#include "eval/piece_pass.h"

namespace {

constexpr int king_attack_scale(int attackers) {
    return attackers * attackers < 50 ? attackers * attackers : 50;
}

// Squares on which a rook is shut in by its king standing on the index square.
struct RookTraps {
    Bitboard squares[64];
};
constexpr RookTraps make_rook_traps() {
    RookTraps t{};
    auto b = [](std::initializer_list<int> list) {
        Bitboard x = 0;
        for (int s : list)
            x |= Bitboard(1) << s;
        return x;
    };
    t.squares[B1] = b({A1, A2});
    t.squares[C1] = b({A1, B1, A2, B2});
    t.squares[F1] = b({G1, H1, G2, H2});
    t.squares[G1] = b({H1, H2});
    t.squares[B8] = b({A8, A7});
    t.squares[C8] = b({A8, B8, A7, B7});
    t.squares[F8] = b({G8, H8, G7, H7});
    t.squares[G8] = b({H8, H7});
    return t;
}
constexpr RookTraps ROOK_TRAP_SQUARES = make_rook_traps();

constexpr PackedScore LOOSE_PAWN = 5;
constexpr PackedScore THREATS = pack(15, 25);

// Side Us's half, from its point of view.
template <Colour Us>
PackedScore king_side_terms(const PieceCounters& counters, const PawnEntry& entry) {
    using S = Side<Us>;
    constexpr Colour Them = ~Us;
    using T = Side<Them>;
    PlyState& st = current();
    const Square our_king = position().king_square[Us];
    PackedScore score = 0;

    // An enemy pawn next to our king that nothing of theirs covers.
    if (pieces(T::pawn) & king_attacks[our_king] & ~st.attacks[Them]) score += LOOSE_PAWN;

    // A rook in the corner behind its king, with its own pawn in front of it.
    if (const Bitboard rooks = pieces(S::rook) & ROOK_TRAP_SQUARES.squares[our_king]) {
        const Square x = rearmost<Us>(rooks);
        if (const Bitboard pawns = pieces(S::pawn) & ahead_on_file[Us][x])
            score += pack(-60 + 10 * S::relative_rank(rearmost<Us>(pawns)), 0);
    }

    // The danger our pieces pose to their king.
    score += pack(king_danger(counters.attackers[Us], counters.attack_weight[Us],
                              entry.shelter[Them] / 65536, pieces(S::queen) != 0,
                              popcount(minors_and_rooks_of<Them>())),
                  0);

    // Their king at the edge, our rook or queen on the file beside it.
    const Bitboard file = corner_neighbour_file(file_of(position().king_square[Them]));
    if ((pieces(S::rook) | pieces(S::queen)) & file)
        score += ((pieces(S::pawn) | pieces(T::pawn)) & file) ? pack(0, 5) : pack(5, 20);
    return score;
}

} // namespace

int king_danger(int attackers, int attack_weight, int shelter, bool enemy_has_queen,
                int own_minors_and_rooks) {
    int danger = attack_weight * king_attack_scale(attackers) / 8 + shelter;
    if (!enemy_has_queen) danger = own_minors_and_rooks * danger / 8;
    return danger;
}

PackedScore threat_term(int white_threats, int black_threats) {
    return (white_threats >= 2 ? THREATS : 0) - (black_threats >= 2 ? THREATS : 0);
}

PackedScore king_terms(const PieceCounters& counters, const PawnEntry& entry) {
    return king_side_terms<White>(counters, entry) - king_side_terms<Black>(counters, entry) +
           threat_term(counters.threats[White], counters.threats[Black]);
}
