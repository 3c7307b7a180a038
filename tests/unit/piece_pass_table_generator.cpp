// Writes tests/unit/piece_pass_expected.inc from the model of
// piece_pass_model.h. Not a test: `make references` runs it (with the other
// references a change of play moves) after the model has been brought to the
// new rule by hand; alone it is
//   QUENDREL_PIECE_TABLE=tests/unit/piece_pass_expected.inc build/unit_tests64
//     --gtest_also_run_disabled_tests --gtest_filter=PiecePassTable.DISABLED_Regenerate
// (one command line)
// The pawn entry's fields come from the engine's pawn evaluation (the pass
// reads them as given); every value of the pass itself comes from the model.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "eval/material.h"
#include "eval/pawns.h"
#include "eval_fixture.h"
#include "piece_pass_model.h"
#include "piece_pass_positions.h"

namespace {

piece_model::Inputs inputs_of(const PawnEntry& e, int ending) {
    piece_model::Inputs in;
    in.white_shelter = e.shelter[White];
    in.black_shelter = e.shelter[Black];
    in.white_light = e.light_pawns[White];
    in.white_dark = e.dark_pawns[White];
    in.black_light = e.light_pawns[Black];
    in.black_dark = e.dark_pawns[Black];
    in.white_passed = e.passed_files[White];
    in.black_passed = e.passed_files[Black];
    in.ending = ending;
    return in;
}

void write_row(FILE* out, const std::string& fen, const piece_model::Inputs& in,
               const piece_model::Outputs& o) {
    std::fprintf(out, "{\"%s\", %d, %d, %d, %d, %d, %d, %d, 0x%02x, 0x%02x,\n", fen.c_str(),
                 in.ending, in.white_shelter, in.black_shelter, in.white_light, in.white_dark,
                 in.black_light, in.black_dark, in.white_passed, in.black_passed);
    std::fprintf(out, " %d, %d, {%d, %d}, {%d, %d}, {%d, %d},\n", o.score.opening, o.score.ending,
                 o.attackers[0], o.attackers[1], o.weight[0], o.weight[1], o.threats[0],
                 o.threats[1]);
    const uint64_t sets[6] = {o.white_attacks,       o.black_attacks,     o.white_king_checkers,
                              o.black_king_checkers, o.white_discoverers, o.black_discoverers};
    std::fprintf(out, " {");
    for (int i = 0; i < 6; ++i)
        std::fprintf(out, "0x%016" PRIx64 "%s", sets[i], i < 5 ? ", " : "},\n");
    std::fprintf(out, " \"%s\"},\n", o.terms.c_str());
}

} // namespace

TEST(PiecePassTable, DISABLED_Regenerate) {
    const char* path = std::getenv("QUENDREL_PIECE_TABLE");
    FILE* out = std::fopen(path ? path : "piece_pass_expected.inc", "w");
    ASSERT_NE(out, nullptr);
    std::fprintf(out,
                 "// Expected results of the piece pass, one row per position: FEN, the inputs\n"
                 "// (ending kind, the pawn entry's shelters, colour counts and passed files),\n"
                 "// then the packed score's halves, the counters and the six attack sets.\n"
                 "// Made once by an independent model of the piece terms written for this\n"
                 "// test (piece_pass_model.h, which shares no code with the evaluation), by\n"
                 "// piece_pass_table_generator.cpp; do not edit by hand.\n"
                 "// clang-format off\n");
    int rows = 0;
    for (const std::string& base : piece_positions::all_base_positions()) {
        for (const std::string& fen : {base, eval_fixture::mirror_fen(base)}) {
            eval_fixture::set_position(fen);
            const piece_model::Board board = piece_model::parse(fen);
            const int ending = piece_model::ending_kind(board);
            const int engine_kind = material_lookup().flags & MAT_ENDING_MASK;
            if ((ending == piece_model::QUEENS) != (engine_kind == ENDING_QUEENS) ||
                (ending == piece_model::ROOKS) != (engine_kind == ENDING_ROOKS))
                std::printf("ending kind differs: %s\n", fen.c_str());
            const piece_model::Inputs in = inputs_of(probe_pawn_hash(), ending);
            write_row(out, fen, in, piece_model::run(fen, in));
            ++rows;
        }
    }
    std::fprintf(out, "// clang-format on\n");
    std::fclose(out);
    std::printf("%d rows\n", rows);
}
