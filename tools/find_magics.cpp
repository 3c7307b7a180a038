// Searches multipliers for the slider tables and prints them as the constant
// tables of board/magic_multipliers.cpp. The first four of each kind (a1..d1)
// are kept as given; the rest come from a sparse random search with a fixed
// seed, so a rerun prints the same numbers.
#include <cstdio>
#include <vector>

#include "board/bitops.h"
#include "board/geometry.h"
#include "board/magic.h"
#include "board/rays.h"

namespace {

constexpr int KEPT = 4;
constexpr uint64_t KEPT_ROOK[KEPT] = {0x0a8002c000108020ULL, 0x4440200140003000ULL,
                                      0x8080200010011880ULL, 0x0380180080141000ULL};
constexpr uint64_t KEPT_BISHOP[KEPT] = {0x0440049104032280ULL, 0x1021023c82008040ULL,
                                        0x0404040082000048ULL, 0x48c4440084048090ULL};

uint64_t rng_state = 0x2545f4914f6cdd1dULL;

uint64_t random64() { // xorshift64*
    rng_state ^= rng_state >> 12;
    rng_state ^= rng_state << 25;
    rng_state ^= rng_state >> 27;
    return rng_state * 0x2545f4914f6cdd1dULL;
}
uint64_t sparse_random() { return random64() & random64() & random64(); }

struct Square_set {
    std::vector<Bitboard> occupancy, attacks;
};

Square_set enumerate(Square s, Bitboard mask, bool rook) {
    Square_set set;
    Bitboard subset = 0;
    do {
        set.occupancy.push_back(subset);
        set.attacks.push_back(rook ? walk_rook_attacks(s, subset) : walk_bishop_attacks(s, subset));
        subset = (subset - mask) & mask;
    } while (subset != 0);
    return set;
}

// True when no two occupancies with different attacks share an index.
bool collision_free(const Square_set& set, uint64_t magic, int bits) {
    static std::vector<Bitboard> seen;
    static std::vector<unsigned> epoch_of;
    static unsigned epoch = 0;
    seen.resize(size_t(1) << 12);
    epoch_of.resize(size_t(1) << 12);
    ++epoch;
    for (size_t i = 0; i < set.occupancy.size(); ++i) {
        const size_t index = (set.occupancy[i] * magic) >> (64 - bits);
        if (epoch_of[index] != epoch) {
            epoch_of[index] = epoch;
            seen[index] = set.attacks[i];
        } else if (seen[index] != set.attacks[i]) {
            return false;
        }
    }
    return true;
}

uint64_t find(Square s, bool rook) {
    const Bitboard mask = rook ? rook_relevant_mask(s) : bishop_relevant_mask(s);
    const int bits = popcount(mask);
    const Square_set set = enumerate(s, mask, rook);
    if (s < KEPT) {
        const uint64_t kept = rook ? KEPT_ROOK[s] : KEPT_BISHOP[s];
        if (!collision_free(set, kept, bits))
            std::fprintf(stderr, "given multiplier for square %d collides\n", s);
        return kept;
    }
    for (;;) {
        const uint64_t magic = sparse_random();
        // Multipliers that leave the top byte sparse rarely spread the mask well.
        if (popcount((mask * magic) >> 56) < 6) continue;
        if (collision_free(set, magic, bits)) return magic;
    }
}

void print_table(const char* name, bool rook) {
    std::printf("const uint64_t %s[64] = {\n", name);
    for (Square s = 0; s < 64; ++s) {
        std::printf("%s0x%016llxULL,%s", s % 4 == 0 ? "    " : " ",
                    static_cast<unsigned long long>(find(s, rook)), s % 4 == 3 ? "\n" : "");
    }
    std::printf("};\n");
}

} // namespace

int main() {
    init_geometry(); // the masks come from the line tables
    print_table("bishop_multipliers", false);
    std::printf("\n");
    print_table("rook_multipliers", true);
    return 0;
}
