// An independent model of the piece pass, written for the table test: its own
// board of letters, its own ray walks, every term spelt out once for White and
// the Black side obtained by scoring the colour-mirrored board. It shares
// nothing with the engine's evaluation; only the inputs of the pass (the
// pawn entry's fields and the ending kind) come from outside.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace piece_model {

using Set = uint64_t;

// One score in two phases; the two halves are added up separately and never blended here.
struct Pair {
    int opening = 0, ending = 0;
};

// What the pass reads besides the board.
struct Inputs {
    // Scaled so that king_safety divides by 65536 to get whole points of danger.
    int32_t white_shelter = 0, black_shelter = 0; // penalty * 65536
    // Read by the bishop's pawn colour term, which takes the own side's number in full and half of
    // the opponent's.
    int white_light = 0, white_dark = 0, black_light = 0, black_dark = 0;
    // Bit 0 is the a-file. A set bit stands for one pawn at most: passers() scores the most
    // advanced one on that file.
    unsigned white_passed = 0, black_passed = 0; // one bit per file
    int ending = 0;                              // 0, QUEENS or ROOKS
};
inline constexpr int QUEENS = 1, ROOKS = 2;

// In the arrays, index 0 is White and 1 is Black. The checker sets are named after the king in
// check, so white_king_checkers holds Black's men. All sets are in the real board's orientation,
// and score is White minus Black.
struct Outputs {
    Pair score;
    int attackers[2] = {0, 0}, weight[2] = {0, 0}, threats[2] = {0, 0};
    Set white_attacks = 0, black_attacks = 0, white_king_checkers = 0, black_king_checkers = 0,
        white_discoverers = 0, black_discoverers = 0;
    std::string terms; // the non-zero terms by name, White's point of view
};

// Indexed by file + 8 * rank from a1 = 0 to h8 = 63, with ranks counted from 0; a rank of 6 in the
// code below is the seventh rank.
struct Board {
    char at[64] = {}; // FEN letters, 0 for an empty square
};

inline int file(int s) { return s % 8; }
inline int rank(int s) { return s / 8; }
inline Set one(int s) { return Set(1) << s; }
inline bool on_board(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }
inline bool is_white(char c) { return c >= 'A' && c <= 'Z'; }
inline bool is_black(char c) { return c >= 'a' && c <= 'z'; }
// a1 gives 0 + 0, even, so it is dark; b1 gives 1 and is light.
inline bool is_light(int s) { return (file(s) + rank(s)) % 2 == 1; }

// Reads the placement field from the eighth rank down and stops at the first space, so a full FEN
// works as well.
inline Board parse(const std::string& placement) {
    Board b;
    int f = 0, r = 7;
    for (char c : placement) {
        if (c == ' ') break;
        if (c == '/') {
            f = 0;
            --r;
        } else if (c >= '1' && c <= '8') {
            f += c - '0';
        } else if (on_board(f, r)) {
            b.at[r * 8 + f] = c;
            ++f;
        }
    }
    return b;
}

inline char swap_colour(char c) {
    return is_white(c) ? char(c + 32) : is_black(c) ? char(c - 32) : c;
}

// Top to bottom, colours exchanged.
inline Board mirror(const Board& b) {
    Board m;
    // XOR with 56 flips the three rank bits and keeps the file: e2 is 12 and becomes 52, e7.
    for (int s = 0; s < 64; ++s)
        m.at[s ^ 56] = swap_colour(b.at[s]);
    return m;
}

// Turns a set over in the same way as mirror() turns a board, so a result found on the mirrored
// board can be brought back. Applying it twice gives the original set.
inline Set flip(Set x) {
    Set y = 0;
    for (int s = 0; s < 64; ++s)
        if (x & one(s)) y |= one(s ^ 56);
    return y;
}

inline int count(Set x) { return __builtin_popcountll(x); }
// The bit scans are undefined for an empty set, so callers of lowest and highest test for that
// first.
inline int lowest(Set x) { return __builtin_ctzll(x); }
inline int highest(Set x) { return 63 - __builtin_clzll(x); }

inline Set all_of(const Board& b, char c) {
    Set x = 0;
    for (int s = 0; s < 64; ++s)
        if (b.at[s] == c) x |= one(s);
    return x;
}
inline Set whites(const Board& b) {
    Set x = 0;
    for (int s = 0; s < 64; ++s)
        if (is_white(b.at[s])) x |= one(s);
    return x;
}
inline Set blacks(const Board& b) {
    Set x = 0;
    for (int s = 0; s < 64; ++s)
        if (is_black(b.at[s])) x |= one(s);
    return x;
}
// Gives 0 when the letter is absent, which is also a1, so a board needs both kings for the terms
// to mean anything.
inline int square_of(const Board& b, char c) {
    for (int s = 0; s < 64; ++s)
        if (b.at[s] == c) return s;
    return 0;
}

// Steps from s in the given directions, once or until the first piece
// (included).
inline Set walk(const Board& b, int s, const int (*dirs)[2], int n, bool slide) {
    // The first man met is included whatever its colour, so a reach also covers defended own men;
    // callers mask those out where they do not count.
    Set x = 0;
    for (int i = 0; i < n; ++i) {
        int f = file(s) + dirs[i][0], r = rank(s) + dirs[i][1];
        while (on_board(f, r)) {
            x |= one(r * 8 + f);
            if (!slide || b.at[r * 8 + f]) break;
            f += dirs[i][0];
            r += dirs[i][1];
        }
    }
    return x;
}
inline constexpr int DIAGONALS[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
inline constexpr int STRAIGHTS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
inline constexpr int JUMPS[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                    {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
inline constexpr int STEPS[8][2] = {{1, 1},   {1, 0},  {1, -1}, {0, -1},
                                    {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};
inline Set diagonal_reach(const Board& b, int s) { return walk(b, s, DIAGONALS, 4, true); }
inline Set straight_reach(const Board& b, int s) { return walk(b, s, STRAIGHTS, 4, true); }
// A jump ignores the men in between, so an empty board serves for the walk.
inline Set knight_reach(int s) { return walk(Board{}, s, JUMPS, 8, false); }
// The neighbours without the king's own square; a king on e1 has five.
inline Set king_zone(int s) { return walk(Board{}, s, STEPS, 8, false); }
inline bool same_diagonal(int a, int b) {
    return a != b && std::abs(file(a) - file(b)) == std::abs(rank(a) - rank(b));
}
inline bool same_line(int a, int b) { return a != b && (file(a) == file(b) || rank(a) == rank(b)); }

// Squares a pawn of the colour of up (White when true) attacks from s.
inline Set pawn_hits(int s, bool up) {
    Set x = 0;
    const int r = rank(s) + (up ? 1 : -1);
    for (int df : {-1, 1})
        if (on_board(file(s) + df, r)) x |= one(r * 8 + file(s) + df);
    return x;
}
inline Set pawn_cover(const Board& b, bool white) {
    Set x = 0;
    for (int s = 0; s < 64; ++s)
        if (b.at[s] == (white ? 'P' : 'p')) x |= pawn_hits(s, white);
    return x;
}
inline Set rank_set(int r) { return Set(0xff) << (8 * r); }
inline Set file_set(int f) { return Set(0x0101010101010101ULL) << f; }
// The early return at r = 7 avoids a shift by 64, which is undefined. For r = 5 the shift is 48
// and leaves the top two ranks.
inline Set ranks_over(int r) { return r >= 7 ? 0 : ~Set(0) << (8 * (r + 1)); }
// The counterpart of ranks_over with the same guard at the other end: r = 2 shifts right by 48 and
// keeps the lowest two ranks.
inline Set ranks_under(int r) { return r <= 0 ? 0 : ~Set(0) >> (8 * (8 - r)); }
inline Set beside(int f) { return (f > 0 ? file_set(f - 1) : 0) | (f < 7 ? file_set(f + 1) : 0); }
// The rest of the file strictly in front of s as White sees it, regardless of what stands there.
inline Set ahead(int s) { return file_set(file(s)) & ranks_over(rank(s)); }
// The file next to a king on the edge: the b-file for a king on the a-file, the g-file for one on
// the h-file, and the empty set for a king elsewhere.
inline Set corner_file(int king_file) {
    return king_file == 0 ? file_set(1) : king_file == 7 ? file_set(6) : 0;
}

// The terms of one colour as they are written for White, on a board that may
// be the mirrored one.
class WhiteHalf {
  public:
    // Board and inputs are kept by reference and must outlive the object. The sets and king
    // squares are taken once, so the board must not change afterwards. guard_ is what Black's
    // pawns attack, shield_ what White's pawns attack.
    WhiteHalf(const Board& b, const Inputs& in, bool black) : b_(b), in_(in), black_(black) {
        own_ = whites(b);
        theirs_ = blacks(b);
        wk_ = square_of(b, 'K');
        bk_ = square_of(b, 'k');
        guard_ = pawn_cover(b, false);
        shield_ = pawn_cover(b, true);
        black_pawns_ = all_of(b, 'p');
        white_pawns_ = all_of(b, 'P');
    }

    std::map<std::string, Pair> terms;
    // own_threats counts attacks by this side's pieces on more valuable ones, their_threats the
    // pieces of this side hit by an enemy pawn. run() credits the latter to the opponent.
    int attackers = 0, weight = 0, own_threats = 0, their_threats = 0;
    Set attacks = 0, checkers = 0, discoverers = 0;

    // Must run before king_stage(), which needs the final attackers and weight. The king's own
    // squares are not added to attacks here; run() does that.
    void pieces() {
        attacks = shield_;
        for (int s = 0; s < 64; ++s)
            if (b_.at[s] == 'P' && (pawn_hits(s, true) & one(bk_))) checkers |= one(s);
        // The pawns count as one attacker together, however many touch the zone, and add no
        // weight. A queen that joins them makes 2 attackers with weight 40.
        if (shield_ & king_zone(bk_)) attackers = 1;
        // A man of either colour right in front blocks the pawn.
        for (int s = 0; s < 64; ++s)
            if (b_.at[s] == 'P' && s + 8 < 64 && b_.at[s + 8]) add("blocked pawn", -3, -10);
        for (int s = 0; s < 64; ++s) {
            switch (b_.at[s]) {
            case 'Q':
                queen(s);
                break;
            case 'R':
                rook(s);
                break;
            case 'B':
                bishop(s);
                break;
            case 'N':
                knight(s);
                break;
            default:
                break;
            }
        }
    }

    // After both colours' pieces, with the opponent's full attack set as seen
    // on this board.
    void king_stage(Set black_attacks) {
        // Scored once, even if several undefended black pawns stand next to the king.
        if (black_pawns_ & king_zone(wk_) & ~black_attacks) add("loose pawn", 0, 5);
        shut_in_rook();
        king_safety();
        // Applies to a black king on the a- or h-file with a white rook or queen on the file
        // beside it. A pawn of either colour anywhere on that file cuts the bonus from (5, 20) to
        // (0, 5).
        const Set next = corner_file(file(bk_));
        if ((all_of(b_, 'R') | all_of(b_, 'Q')) & next) {
            if ((white_pawns_ | black_pawns_) & next)
                add("cornered king", 0, 5);
            else
                add("cornered king", 5, 20);
        }
    }

    // Needs the complete attack sets of both sides, kings included, in the orientation of this
    // board. The file bits need no flipping because mirroring keeps the files.
    void passers(Set white_attacks, Set black_attacks) {
        for (int f = 0; f < 8; ++f) {
            if (!(in_.white_passed & (1u << f))) continue;
            const Set on_file = white_pawns_ & file_set(f);
            if (!on_file) continue;
            // With doubled pawns the foremost one is taken as the passer, and below the fourth
            // rank (index 3) it earns nothing.
            const int s = highest(on_file), r = rank(s);
            if (r < 3) continue;
            passer(s, r, white_attacks, black_attacks);
        }
    }

  private:
    // Adds to what the name already holds, so two rooks on open files end up in one entry of (46,
    // 32).
    void add(const std::string& name, int o, int e) {
        Pair& p = terms[name];
        p.opening += o;
        p.ending += e;
    }

    // True if at least one square of x is outside the cover of Black's pawns; protection by pieces
    // is ignored.
    bool loose(Set x) const { return (x & ~guard_) != 0; }

    // The shared bookkeeping for sliders: attack set, check, and the count and weight of attackers
    // of the king zone. A piece counts once, no matter how many zone squares it hits.
    void reach(int s, Set a, int w) {
        attacks |= a;
        if (a & one(bk_)) checkers |= one(s);
        if (a & king_zone(bk_)) {
            ++attackers;
            weight += w;
        }
    }

    // The single man between a slider on s and the Black king, scored by its
    // letter; diagonal tells the kind of line.
    void blocker(int s, bool diagonal, const std::map<char, Pair>& bonus, const char* name) {
        const bool on_line = diagonal ? same_diagonal(s, bk_) : same_line(s, bk_);
        if (!on_line) return;
        const Set a = diagonal ? diagonal_reach(b_, s) : straight_reach(b_, s);
        if (a & one(bk_)) return; // a check, nothing in between
        // With one man in between, the reach from the slider and the reach from the king both end
        // on it, so they meet exactly there. Rook e1, man e4, king e8: e2 to e4 and e7 to e4 share
        // e4. With a second man on e6 the king's reach stops at e6, and the intersection is empty.
        const Set x = a & (diagonal ? diagonal_reach(b_, bk_) : straight_reach(b_, bk_));
        if (!x) return;
        // Recorded before the bonus lookup, so a blocker of either colour is reported even if its
        // letter scores nothing.
        discoverers |= x;
        const auto it = bonus.find(b_.at[lowest(x)]);
        if (it != bonus.end()) add(name, it->second.opening, it->second.ending);
    }

    bool outpost_square(int s) const {
        // The zone is files b to g on the fourth to sixth ranks. A black pawn on a neighbouring
        // file further up spoils the square, since it could advance to attack it.
        const Set zone = Set(0x7e7e7e000000ULL);
        return (zone & one(s)) && !(black_pawns_ & beside(file(s)) & ranks_over(rank(s)));
    }
    bool pawn_defended(int s) const { return (shield_ & one(s)) != 0; }
    bool outpost_target(Set a) const { return (a & theirs_ & ~guard_) || (a & king_zone(bk_)); }
    bool hit_by_pawn(int s) const { return (guard_ & one(s)) != 0; }
    // Squares free of own men and not covered by black pawns, plus every black man other than a
    // pawn even when a pawn covers it.
    Set minor_squares() const { return (~own_ & ~guard_) | (theirs_ & ~black_pawns_); }

    void queen(int s) {
        const Set a = diagonal_reach(b_, s) | straight_reach(b_, s);
        // A queen can share a diagonal or a straight line with the king, not both, so one call is
        // enough. The tables differ because a man that moves along the line itself gets no bonus:
        // no bishop on a diagonal, no rook on a straight line.
        if (same_diagonal(s, bk_))
            blocker(s, true,
                    {{'P', {1, 2}},
                     {'N', {2, 4}},
                     {'K', {2, 4}},
                     {'R', {2, 4}},
                     {'n', {2, 5}},
                     {'r', {2, 5}}},
                    "queen line blocker");
        else
            blocker(s, false,
                    {{'N', {2, 4}}, {'K', {2, 4}}, {'B', {2, 4}}, {'n', {2, 5}}, {'b', {2, 5}}},
                    "queen line blocker");
        reach(s, a, 40);
        if (a & king_zone(wk_)) add("queen near own king", 5, 2);
        // Two points per square: 10 squares that hold no own man and are not covered by a pawn
        // give (20, 20).
        add("queen mobility", 2 * count(a & ~own_ & ~guard_), 2 * count(a & ~own_ & ~guard_));
        if (loose(a & theirs_)) add("queen hits loose man", 4, 4);
        if (hit_by_pawn(s)) {
            ++their_threats;
            add("queen hit by pawn", -8, -12);
        }
        // The seventh rank pays only while Black has a pawn or the king on the last two ranks. The
        // larger bonus needs a white rook in sight along the rank and the black king on the
        // eighth.
        if (rank(s) == 6 && ((black_pawns_ | one(bk_)) & (rank_set(6) | rank_set(7)))) {
            if ((straight_reach(b_, s) & all_of(b_, 'R') & rank_set(6)) && rank(bk_) == 7)
                add("queen on 7th with rook", 15, 40);
            else
                add("queen on 7th", 5, 25);
        }
    }

    void rook(int s) {
        const Set a = straight_reach(b_, s);
        blocker(s, false,
                {{'N', {3, 5}},
                 {'K', {3, 5}},
                 {'B', {3, 5}},
                 {'p', {2, 5}},
                 {'n', {2, 5}},
                 {'b', {2, 5}},
                 {'q', {10, 20}}},
                "rook line blocker");
        reach(s, a, 25);
        if (a & king_zone(wk_)) add("rook near own king", 3, 1);
        // Unlike the queen's count, only own pawns are excluded, so squares with other white men
        // count as mobility.
        const int m = count(a & ~white_pawns_ & ~guard_);
        add("rook mobility", 2 * m, 3 * m);
        if (loose(a & black_pawns_)) add("rook hits loose pawn", 2, 3);
        if (loose(a & (all_of(b_, 'n') | all_of(b_, 'b')))) add("rook hits loose minor", 4, 5);
        // Counts as a threat even when the queen is protected.
        if (a & all_of(b_, 'q')) {
            ++own_threats;
            add("rook hits queen", 5, 5);
        }
        if (hit_by_pawn(s)) {
            ++their_threats;
            add("rook hit by pawn", -7, -10);
        }
        rook_file(s);
        if (outpost_square(s) && pawn_defended(s)) {
            // Unlike a minor piece, the rook looks for targets along its own rank only.
            if (outpost_target(a & rank_set(rank(s))))
                add("rook outpost", 4, 6);
            else
                add("rook outpost", 1, 2);
        }
        const bool king8 = rank(bk_) == 7;
        if (rank(s) == 7 && king8) add("rook on 8th", 5, 10);
        if (rank(s) == 6 && ((black_pawns_ | one(bk_)) & (rank_set(6) | rank_set(7)))) {
            // The partner may be a queen or a rook, but it must be visible along the seventh rank
            // with nothing in between.
            if (king8 && (a & (all_of(b_, 'Q') | all_of(b_, 'R')) & rank_set(6)))
                add("rooks on 7th", 20, 50);
            else
                add("rook on 7th", 10, 30);
        }
        if (rank(s) == 5 && ((black_pawns_ | one(bk_)) & (rank_set(5) | rank_set(6) | rank_set(7))))
            add("rook on 6th", 5, 15);
    }

    void rook_file(int s) {
        // An own pawn in front closes the file and ends the scoring, including the bonus for
        // facing the king.
        const Set f = ahead(s);
        if (f & white_pawns_) return;
        if (!(f & black_pawns_)) {
            const Set posts = f & (all_of(b_, 'n') | all_of(b_, 'b')) & guard_;
            if (!posts) {
                add("rook open file", 23, 16);
            } else {
                // The lowest square is the nearest such minor in front of the rook. The higher
                // bonus applies if a white pawn on a neighbouring file is still behind that
                // minor's rank.
                const int x = lowest(posts);
                if (white_pawns_ & beside(file(x)) & ranks_under(rank(x)))
                    add("rook file, guarded minor", 18, 11);
                else
                    add("rook file, guarded minor", 13, 6);
            }
        } else {
            // The nearest black pawn is the target. It is worth less, (3, 6) instead of (8, 11),
            // if another black pawn on a neighbouring file stands further back and might come to
            // protect it.
            const int x = lowest(f & black_pawns_);
            if (black_pawns_ & beside(file(x)) & ranks_over(rank(x)))
                add("rook half-open file", 3, 6);
            else
                add("rook half-open file", 8, 11);
        }
        // Men between the rook and the king do not matter here, apart from the white pawns already
        // ruled out.
        if (f & one(bk_)) add("rook file to king", 15, 0);
    }

    void bishop(int s) {
        const Set a = diagonal_reach(b_, s);
        blocker(s, true,
                {{'P', {3, 5}},
                 {'N', {3, 5}},
                 {'K', {3, 5}},
                 {'R', {3, 5}},
                 {'p', {2, 5}},
                 {'n', {2, 5}},
                 {'r', {15, 25}},
                 {'q', {10, 20}}},
                "bishop line blocker");
        reach(s, a, 15);
        if (a & king_zone(wk_)) add("bishop near own king", 2, 1);
        // Only squares on higher ranks count, so sideways and backward moves of a minor piece
        // bring no mobility.
        const int m = count(a & minor_squares() & ranks_over(rank(s)));
        add("bishop mobility", 5 * m, 5 * m);
        if (loose(a & black_pawns_)) add("bishop hits loose pawn", 3, 4);
        if (loose(a & all_of(b_, 'n'))) add("bishop hits loose knight", 5, 5);
        if (a & (all_of(b_, 'r') | all_of(b_, 'q'))) {
            ++own_threats;
            add("bishop hits rook or queen", 7, 10);
        }
        if (hit_by_pawn(s)) {
            ++their_threats;
            add("bishop hit by pawn", -5, -7);
        }
        const bool light = is_light(s);
        // The opponent's half is rounded down: 5 own and 3 of the other side give 5 + 1 = 6, a
        // penalty of (-6, -6).
        const int crowd = (light ? in_.white_light : in_.white_dark) +
                          (light ? in_.black_light : in_.black_dark) / 2;
        add("bishop pawn colour", -crowd, -crowd);
        // Black pawns on lower ranks than the bishop, on its colour and without pawn cover, bring
        // 2 ending points each. They share a name with the penalty above, so both end up in one
        // entry.
        int targets = 0;
        for (int p = 0; p < rank(s) * 8; ++p)
            if (b_.at[p] == 'p' && is_light(p) == light && !hit_by_pawn(p)) ++targets;
        add("bishop pawn colour", 0, 2 * targets);
        if (outpost_square(s) && pawn_defended(s)) {
            if (outpost_target(a))
                add("bishop outpost", 4, 6);
            else
                add("bishop outpost", 1, 2);
        }
        trapped(s);
    }

    void trapped(int s) {
        // Maps the bishop's square to the pawn that shuts it in and the pawn that doubles the
        // penalty. Square 48 is a7: a black pawn on b6 (41) costs 40, and one on c7 (50) as well
        // makes it 80. Without the first pawn the second is ignored.
        static const std::map<int, std::pair<int, int>> traps = {
            {48, {41, 50}}, {55, {46, 53}}, {40, {33, 42}}, {47, {38, 45}},
            {57, {50, 59}}, {62, {53, 60}}, {8, {17, 10}},  {15, {22, 13}},
            {16, {25, 18}}, {23, {30, 21}}, {1, {10, 3}},   {6, {13, 4}}};
        const auto it = traps.find(s);
        if (it == traps.end() || b_.at[it->second.first] != 'p') return;
        if (b_.at[it->second.second] == 'p')
            add("trapped bishop", -80, -80);
        else
            add("trapped bishop", -40, -40);
    }

    void knight(int s) {
        const Set a = knight_reach(s);
        attacks |= a;
        if (a & one(bk_)) checkers |= one(s);
        // The king's own square is included, unlike in reach(). A knight on g7 checks a king on e8
        // without touching any square around it and must still count as an attacker.
        if (a & (king_zone(bk_) | one(bk_))) {
            ++attackers;
            weight += 15;
        }
        if (a & (king_zone(wk_) | one(wk_))) add("knight near own king", 4, 2);
        const int m = count(a & minor_squares() & ranks_over(rank(s)));
        add("knight mobility", 6 * m, 8 * m);
        if (loose(a & black_pawns_)) add("knight hits loose pawn", 3, 4);
        if (loose(a & (all_of(b_, 'b')))) add("knight hits loose bishop", 5, 5);
        if (a & (all_of(b_, 'r') | all_of(b_, 'q'))) {
            ++own_threats;
            add("knight hits rook or queen", 7, 10);
        }
        if (hit_by_pawn(s)) {
            ++their_threats;
            add("knight hit by pawn", -5, -7);
        }
        // A knight is the one piece that also scores an outpost without pawn protection. With
        // protection and a target the fifth rank is best, and the d- and e-files add to it: (11,
        // 13) + (3, 3) = (14, 16) on d5.
        if (!outpost_square(s)) return;
        if (!pawn_defended(s)) {
            add("knight outpost", 2, 3);
        } else if (!outpost_target(a)) {
            add("knight outpost", 4, 6);
        } else {
            if (rank(s) == 4)
                add("knight outpost", 11, 13);
            else
                add("knight outpost", 9, 11);
            if (file(s) == 3 || file(s) == 4) add("knight outpost", 3, 3);
        }
    }

    void shut_in_rook() {
        // The king's square selects the corner squares where a rook would be shut in behind it. A
        // king on e1, d1 or in the corner itself has no entry.
        static const std::map<int, std::string> shut = {
            {1, "a1 a2"},  {2, "a1 b1 a2 b2"},  {5, "g1 h1 g2 h2"},  {6, "h1 h2"},
            {57, "a8 a7"}, {58, "a8 b8 a7 b7"}, {61, "g8 h8 g7 h7"}, {62, "h8 h7"}};
        const auto it = shut.find(wk_);
        if (it == shut.end()) return;
        Set squares = 0;
        // Each square name takes two characters and a space, hence the step of 3: "a1 a2" is read
        // at 0 and 3.
        for (size_t i = 0; i + 1 < it->second.size(); i += 3)
            squares |= one((it->second[i + 1] - '1') * 8 + (it->second[i] - 'a'));
        const Set rooks = all_of(b_, 'R') & squares;
        if (!rooks) return;
        // White takes its lowest rook, Black its highest: on the mirrored
        // board that is the one on the lowest rank nearest the h-file.
        int x = lowest(rooks);
        // With black rooks on g8 and h8 the mirrored board has them on g1 and h1. lowest() gives
        // g1, and the loop moves on to h1, the twin of h8.
        if (black_)
            for (int s = 0; s < 64; ++s)
                if ((rooks & one(s)) && rank(s) == rank(x)) x = s;
        const Set pawns = white_pawns_ & ahead(x);
        // The nearer the own pawn, the worse: on h2 (rank 1) it costs 50, on h4 (rank 3) 30.
        // Without a pawn in front there is no penalty.
        if (pawns) add("rook shut in", -60 + 10 * rank(lowest(pawns)), 0);
    }

    void king_safety() {
        // Grows with the square of the attackers up to 50: seven give 49, eight would give 64 and
        // are capped.
        const int scale = attackers * attackers < 50 ? attackers * attackers : 50;
        // Three attackers with weight 55 give 55 * 9 / 8 = 61, and a shelter penalty of 10 raises
        // it to 71. Both divisions round separately.
        int d = weight * scale / 8 + in_.black_shelter / 65536;
        if (!all_of(b_, 'Q')) {
            // Without a white queen the danger shrinks with the number of Black's pieces left:
            // four of them turn 71 into 4 * 71 / 8 = 35.
            const int n = count(all_of(b_, 'n') | all_of(b_, 'b') | all_of(b_, 'r'));
            d = n * d / 8;
        }
        add("king danger", d, 0);
    }

    // r is the rank index of s, from 3 to 6. A pawn on the last rank must not get here, since s +
    // 8 is read.
    void passer(int s, int r, Set white_attacks, Set black_attacks) {
        const Set f = ahead(s);
        if (in_.ending == ROOKS) {
            if (all_of(b_, 'R') & f) {
                if (r == 6) add("rook ahead of passer", -100, -100);
                if (r == 5) add("rook ahead of passer", -25, -25);
            }
            // corner_file is empty unless the king is on an edge file, so this concerns a- and
            // h-pawns with their own king in front. The penalty doubles per rank, from 4 on the
            // fourth to 32 on the seventh.
            if ((f & one(wk_)) && (all_of(b_, 'r') & corner_file(file(wk_))))
                add("passer king cut off", 0, -(1 << (r - 1)));
        }
        // All tables are indexed by r, and empty entries mean no bonus. The terms stack: a pawn on
        // the seventh with a free, safe square ahead gets 5 + 5 + 25 + 20 = 55 for the opening and
        // 110 for the ending.
        static const Pair free_path[8] = {{}, {}, {}, {1, 2}, {2, 3}, {3, 5}, {5, 10}, {}};
        static const Pair no_own[8] = {{}, {}, {}, {}, {}, {3, 5}, {5, 10}, {}};
        static const Pair no_enemy[8] = {{}, {}, {}, {}, {5, 10}, {15, 30}, {25, 50}, {}};
        static const Pair safe[8] = {{}, {}, {}, {}, {5, 10}, {10, 20}, {20, 40}, {}};
        static const Pair queens[8] = {{}, {}, {}, {5, 5}, {10, 10}, {20, 20}, {40, 40}, {}};
        if (!b_.at[s + 8]) add("passer free", free_path[r].opening, free_path[r].ending);
        if (!(f & own_)) add("passer no own ahead", no_own[r].opening, no_own[r].ending);
        if (!(f & theirs_)) add("passer no enemy ahead", no_enemy[r].opening, no_enemy[r].ending);
        // A square spoils the path only if Black attacks it and White does not.
        if (!(f & black_attacks & ~white_attacks))
            add("passer safe path", safe[r].opening, safe[r].ending);
        if (in_.ending == QUEENS) {
            if (r == 6 && (all_of(b_, 'Q') & f)) add("queen ahead of passer", -10, -10);
            add("passer queen ending", queens[r].opening, queens[r].ending);
        }
    }

    const Board& b_;
    const Inputs& in_;
    const bool black_;
    Set own_, theirs_, guard_, shield_, black_pawns_, white_pawns_;
    int wk_, bk_;
};

// Each side exactly one queen, or exactly one rook, and no other piece;
// pawns do not count.
inline int ending_kind(const Board& b) {
    int n[128] = {};
    for (char c : b.at)
        ++n[int(c)];
    const bool no_minors = !n['N'] && !n['B'] && !n['n'] && !n['b'];
    if (no_minors && !n['R'] && !n['r'] && n['Q'] == 1 && n['q'] == 1) return QUEENS;
    if (no_minors && !n['Q'] && !n['q'] && n['R'] == 1 && n['r'] == 1) return ROOKS;
    return 0;
}

// Exchanges the two sides' values to match a mirrored board. The ending kind is the same for both
// sides and is simply copied.
inline Inputs mirror(const Inputs& in) {
    Inputs m = in;
    m.white_shelter = in.black_shelter;
    m.black_shelter = in.white_shelter;
    // Mirroring turns light squares dark.
    m.white_light = in.black_dark;
    m.white_dark = in.black_light;
    m.black_light = in.white_dark;
    m.black_dark = in.white_light;
    m.white_passed = in.black_passed;
    m.black_passed = in.white_passed;
    return m;
}

// The prefix keeps White's and Black's entries apart, so equal terms of both sides stay visible in
// the text instead of cancelling out. Sign turns Black's into White's point of view.
inline void collect(std::map<std::string, Pair>& all, const std::map<std::string, Pair>& half,
                    const char* prefix, int sign) {
    for (const auto& [name, p] : half) {
        Pair& q = all[std::string(prefix) + name];
        q.opening += sign * p.opening;
        q.ending += sign * p.ending;
    }
}

// Scores the board and its mirror as two White halves. Both must finish pieces() before either
// goes on, because the later stages need the opponent's full attack set.
inline Outputs run(const std::string& placement, const Inputs& in) {
    const Board b = parse(placement), m = mirror(b);
    const Inputs mi = mirror(in);
    WhiteHalf w(b, in, false), k(m, mi, true);
    w.pieces();
    k.pieces();

    Outputs out;
    const int wk = square_of(b, 'K'), bk = square_of(b, 'k');
    out.attackers[0] = w.attackers;
    out.attackers[1] = k.attackers;
    out.weight[0] = w.weight;
    out.weight[1] = k.weight;
    // A white piece hit by a black pawn is a threat made by Black, so each side's total combines
    // its own half's own_threats with the other half's their_threats.
    out.threats[0] = w.own_threats + k.their_threats;
    out.threats[1] = w.their_threats + k.own_threats;
    out.white_attacks = w.attacks | king_zone(wk);
    out.black_attacks = flip(k.attacks) | king_zone(bk);
    out.black_king_checkers = w.checkers;
    out.white_king_checkers = flip(k.checkers);
    // Adjacent kings are reported as checking each other; the halves do not look at kings as
    // attackers.
    if (king_zone(wk) & one(bk)) {
        out.white_king_checkers |= one(bk);
        out.black_king_checkers |= one(wk);
    }
    out.white_discoverers = w.discoverers;
    out.black_discoverers = flip(k.discoverers);

    w.king_stage(out.black_attacks);
    // The mirrored half sees White as its opponent, so it is given White's attacks turned over.
    k.king_stage(flip(out.white_attacks));
    w.passers(out.white_attacks, out.black_attacks);
    k.passers(flip(out.black_attacks), flip(out.white_attacks));

    std::map<std::string, Pair> all;
    collect(all, w.terms, "W ", 1);
    collect(all, k.terms, "B ", -1);
    // One threat is worth nothing extra, and three are worth no more than two. These entries are
    // set after collect(), so Black's is already written with its minus sign.
    if (out.threats[0] >= 2) all["W threats"] = {15, 25};
    if (out.threats[1] >= 2) all["B threats"] = {-15, -25};
    for (const auto& [name, p] : all) {
        out.score.opening += p.opening;
        out.score.ending += p.ending;
        // Terms that sum to zero stay out of the text. The map is sorted by name, so Black's terms
        // come before White's.
        if (p.opening || p.ending)
            out.terms += (out.terms.empty() ? "" : ", ") + name + " (" + std::to_string(p.opening) +
                         "," + std::to_string(p.ending) + ")";
    }
    return out;
}

} // namespace piece_model
