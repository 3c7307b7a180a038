#!/usr/bin/env bash
# make references: rewrites, from the programs in BUILD, every reference file
# that a deliberate change of the engine's play moves:
#
#   tests/bench/bench{64,32}-depth{9,11}.txt   the bench signature of each build
#   tests/unit/piece_pass_expected.inc         the piece-pass table, written by
#                                              the model of piece_pass_model.h
#
# then runs the unit tests of both builds and lists the cases that still fail:
# those hold values worked out by hand (or the model's), to be edited by hand.
#
#   update-references.sh BUILD JOBS     (BUILD configured, its tools built)
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
jobs=$2

totals=()
for bits in 64 32; do
    for depth in 9 11; do
        "$source_dir/tests/bench/check_bench.sh" "$build/quendrel$bits-tool" \
            "$source_dir/tests/bench/bench$bits-depth$depth.txt" $depth --update || exit 1
    done
    totals+=("$(tail -n 1 "$source_dir/tests/bench/bench$bits-depth11.txt" | awk '{ print $2 }')")
done

table=$source_dir/tests/unit/piece_pass_expected.inc
QUENDREL_PIECE_TABLE=$table "$build/unit_tests64" --gtest_also_run_disabled_tests \
    --gtest_filter=PiecePassTable.DISABLED_Regenerate --gtest_brief=1 >/dev/null || {
    echo "could not write $table" >&2
    exit 1
}
echo "wrote $table"
# The table is compiled into the unit tests.
cmake --build "$build" -j "$jobs" --target unit_tests64 unit_tests32 >/dev/null || exit 1

failed=0
for bits in 64 32; do
    echo "== unit tests of the $bits-bit build"
    "$build/unit_tests$bits" --gtest_brief=1 | grep -E '^\[  FAILED  \] [A-Za-z_]+\.[A-Za-z_]+$' || true
    [ "${PIPESTATUS[0]}" -eq 0 ] || failed=1
done

if command -v git >/dev/null && git -C "$source_dir" rev-parse >/dev/null 2>&1; then
    git -C "$source_dir" diff --stat -- tests/bench tests/unit/piece_pass_expected.inc
fi
echo "the line for the commit message: Bench: ${totals[0]} ${totals[1]}"
if [ $failed -ne 0 ]; then
    echo "The cases above still fail. PiecePassTable: bring piece_pass_model.h to the new" \
        "rule and run make references again; the others hold worked examples: correct them by hand."
    exit 1
fi
