#include "uci/startup.h"

#include "board/attacks.h"
#include "board/geometry.h"
#include "board/position.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/pst.h"
#include "movegen/capture_order.h"
#include "platform/platform.h"
#include "search/tt.h"

namespace {

// The build's date in the form "Dec 22 2026 02:38:21".
const char* build_stamp() { return __DATE__ " " __TIME__; }

} // namespace

void print_banner() {
    if constexpr (is_32bit_build)
        write_line("Quendrel 0.09 w32");
    else
        write_line("Quendrel 09Ve x64 SSE4.2");
    write_line(build_stamp());
    write_line("basic windows version by Drubel, improved by Ostwick");
}

void init_tables() {
    // Each step may rely on the ones before it; keep one line per step.
    // 1. pawn hash
    init_pawn_hash();
    // 2. transposition table, its memory committed before any command can
    //    start a clock
    set_hash_size(128);
    tt_commit();
    // 3. history
    reset_history_table();
    // 4. capture ordering
    init_capture_order_tables();
    // 5. geometry and keys
    init_geometry();
    // 6. magic tables (the 32-bit build has none)
    if constexpr (!is_32bit_build) init_magic_tables();
    // 7. pawn records
    init_pawn_table_records();
    // 8. material table
    init_material_table();
    // 9. piece-square tables
    init_piece_square_tables();
}
