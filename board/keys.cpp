#include "board/keys.h"

#include "board/key_generators.h"

uint64_t side_key;
uint64_t castle_keys[16];
uint64_t piece_keys[16][64];
uint64_t ep_keys[8];

namespace {

constexpr int SINGLE_RIGHTS[4] = {1, 2, 4, 8};

// The drawing order fixes which number lands where; keep it.
template <typename Generator>
void draw_keys(Generator& random) {
    side_key = random.key();
    castle_keys[0] = 0;
    for (int right : SINGLE_RIGHTS)
        castle_keys[right] = random.key();
    // Combined rights: the XOR of their single rights, so a change of rights
    // is one XOR with castle_keys[old ^ new].
    for (int rights = 0; rights < 16; ++rights) {
        if ((rights & (rights - 1)) == 0) continue;
        uint64_t k = 0;
        for (int right : SINGLE_RIGHTS)
            if (rights & right) k ^= castle_keys[right];
        castle_keys[rights] = k;
    }
    for (auto& row : piece_keys)
        for (uint64_t& k : row)
            k = random.key();
    for (uint64_t& k : ep_keys)
        k = random.key();
}

} // namespace

void init_keys() {
    if constexpr (is_32bit_build) {
        KeyTwister random;
        draw_keys(random);
    } else {
        KeyLcg random;
        draw_keys(random);
    }
}
