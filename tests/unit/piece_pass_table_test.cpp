// The piece pass against a fixed table of expected results (see the head of
// piece_pass_expected.inc): the packed score, the king-zone counters, the
// threat counts and the six attack sets, on every position of the table.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/piece_terms.h"
#include "eval_fixture.h"
#include "piece_pass_table.h"

namespace {

// The preprocessor pastes the generated rows in here, and each fills a PiecePassRow by position,
// not by name. A change in the order of the struct's members therefore needs the same change in
// write_row and a newly written table.
const PiecePassRow TABLE[] = {
#include "piece_pass_expected.inc"
};

// Index i names row.sets[i] and sets[i] in check_row, so this order, that of write_row and that of
// check_row must stay the same.
const char* const SET_NAMES[6] = {"white_attacks",       "black_attacks",     "white_king_checkers",
                                  "black_king_checkers", "white_discoverers", "black_discoverers"};

uint8_t flags_of(int ending) {
    return ending == 1 ? ENDING_QUEENS : ending == 2 ? ENDING_ROOKS : 0;
}

// Appends "name: expected x, got y" when they differ.
void compare(std::string& report, const char* name, long long expected, long long got) {
    if (expected == got) return;
    report += std::string("\n  ") + name + ": expected " + std::to_string(expected) + ", got " +
              std::to_string(got);
}

// Prints in hexadecimal with all 16 digits, so that two sets can be compared digit by digit, which
// the decimal text of compare would not allow.
void compare_set(std::string& report, const char* name, uint64_t expected, uint64_t got) {
    if (expected == got) return;
    char text[120];
    std::snprintf(text, sizeof text, "\n  %s: expected %016" PRIx64 ", got %016" PRIx64, name,
                  expected, got);
    report += text;
}

// The pawn entry of the position, with the fields the pass reads set to the
// row's inputs; a difference there is reported apart, as an input.
PawnEntry entry_for(const PiecePassRow& row, std::string& report) {
    // A copy, so the overrides below change only what this row passes on. Fields that the table
    // does not hold keep the values of the engine's pawn evaluation.
    PawnEntry e = probe_pawn_hash();
    compare(report, "input white_shelter", row.white_shelter, e.shelter[White]);
    compare(report, "input black_shelter", row.black_shelter, e.shelter[Black]);
    compare(report, "input white_light_pawns", row.white_light, e.light_pawns[White]);
    compare(report, "input white_dark_pawns", row.white_dark, e.dark_pawns[White]);
    compare(report, "input black_light_pawns", row.black_light, e.light_pawns[Black]);
    compare(report, "input black_dark_pawns", row.black_dark, e.dark_pawns[Black]);
    compare(report, "input white_passed_files", row.white_passed, e.passed_files[White]);
    compare(report, "input black_passed_files", row.black_passed, e.passed_files[Black]);
    const int kind = material_lookup().flags & MAT_ENDING_MASK;
    // Only the queen and rook endings are told apart. A row with 0 agrees with every kind that is
    // neither of them, since both comparisons are then false on both sides.
    if ((row.ending == 1) != (kind == ENDING_QUEENS) || (row.ending == 2) != (kind == ENDING_ROOKS))
        compare(report, "input ending kind", flags_of(row.ending), kind);
    // Overwriting comes after the comparisons, which would otherwise find the row equal to itself.
    // With the row's inputs in place, a changed pawn evaluation shows up as input lines and does
    // not spread into the score lines.
    e.shelter[White] = row.white_shelter;
    e.shelter[Black] = row.black_shelter;
    e.light_pawns[White] = uint8_t(row.white_light);
    e.dark_pawns[White] = uint8_t(row.white_dark);
    e.light_pawns[Black] = uint8_t(row.black_light);
    e.dark_pawns[Black] = uint8_t(row.black_dark);
    e.passed_files[White] = uint8_t(row.white_passed);
    e.passed_files[Black] = uint8_t(row.black_passed);
    return e;
}

// Everything that differs from the row, one line each.
std::string check_row(const PiecePassRow& row) {
    std::string report;
    // Has to come first: the pawn entry, the material lookup and the pass all work on the current
    // position.
    eval_fixture::set_position(row.fen);
    const PawnEntry entry = entry_for(row, report);
    PieceCounters counters;
    // The ending flag comes from the row, not from the material lookup, for the same reason as the
    // pawn fields.
    const PackedScore score = evaluate_pieces(entry, flags_of(row.ending), counters);
    compare(report, "score opening", row.opening, opening_of(score));
    compare(report, "score ending", row.ending_half, ending_of(score));
    compare(report, "attackers[White]", row.attackers[0], counters.attackers[White]);
    compare(report, "attackers[Black]", row.attackers[1], counters.attackers[Black]);
    compare(report, "attack_weight[White]", row.weight[0], counters.attack_weight[White]);
    compare(report, "attack_weight[Black]", row.weight[1], counters.attack_weight[Black]);
    compare(report, "threats[White]", row.threats[0], counters.threats[White]);
    compare(report, "threats[Black]", row.threats[1], counters.threats[Black]);
    // The sets are read from the current ply's record, so this must follow evaluate_pieces and
    // precede the next set_position.
    const eval_fixture::AttackSets got = eval_fixture::AttackSets::of(current());
    const uint64_t sets[6] = {got.white_attacks,       got.black_attacks,
                              got.white_king_checkers, got.black_king_checkers,
                              got.white_discoverers,   got.black_discoverers};
    for (int i = 0; i < 6; ++i)
        compare_set(report, SET_NAMES[i], row.sets[i], sets[i]);
    return report;
}

} // namespace

TEST(PiecePassTable, EveryPositionGivesTheExpectedTerms) {
    int failed = 0;
    for (const PiecePassRow& row : TABLE) {
        const std::string report = check_row(row);
        if (report.empty()) continue;
        // The count goes up for every differing row, but only the first 20 are printed in full;
        // with 50 differing rows the last check still reports 50.
        if (++failed <= 20)
            ADD_FAILURE() << row.fen << report << "\n  expected terms: " << row.terms;
    }
    EXPECT_EQ(failed, 0) << "positions that differ, of " << std::size(TABLE);
}
