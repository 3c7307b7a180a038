#include "board/position.h"

Position position;
PlyState ply_stack[PLY_STACK_SIZE];
uint64_t key_history[KEY_HISTORY_SIZE];
int key_history_top;

uint64_t colour_nodes[2];
uint64_t null_nodes;

uint16_t history_table[16][64];
PackedScore piece_square[16][64];
int16_t gain_table[16][4096];

void reset_history_table() {
    for (auto& row : history_table)
        for (auto& entry : row)
            entry = HISTORY_RESET;
}
