#include "board/position.h"

constinit thread_local Position position{};
constinit thread_local PlyState ply_stack[PLY_STACK_SIZE]{};
constinit thread_local uint64_t key_history[KEY_HISTORY_SIZE]{};
constinit thread_local int key_history_top{};

constinit thread_local uint64_t colour_nodes[2]{};
constinit thread_local uint64_t null_nodes{};

constinit thread_local uint16_t history_table[16][64]{};
PackedScore piece_square[16][64];
constinit thread_local int16_t gain_table[16][4096]{};

void reset_history_table() {
    for (auto& row : history_table)
        for (auto& entry : row)
            entry = HISTORY_RESET;
}
