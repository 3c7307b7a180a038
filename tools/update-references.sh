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

failed=""
for bits in 64 32; do
    echo "== unit tests of the $bits-bit build"
    # One line per failing case: "[  FAILED  ] Suite.Case (0 ms)".
    output=$("$build/unit_tests$bits" --gtest_brief=1 2>&1)
    status=$?
    cases=$(printf '%s\n' "$output" | sed -nE 's/^\[  FAILED  \] ([^ ]+) \(.*/  \1/p')
    if [ $status -ne 0 ] && [ -z "$cases" ]; then
        cases="  unit_tests$bits ended with status $status: run it for its log"
    fi
    [ -z "$cases" ] || printf '%s\n' "$cases"
    failed+=$cases
done

if command -v git >/dev/null && git -C "$source_dir" rev-parse >/dev/null 2>&1; then
    git -C "$source_dir" diff --stat -- tests/bench tests/unit/piece_pass_expected.inc
fi
echo "the line for the commit message: Bench: ${totals[0]} ${totals[1]}"
[ -z "$failed" ] && exit 0
echo "The cases above still fail:"
case "$failed" in
*PiecePassTable.*)
    echo "  PiecePassTable: bring the model, tests/unit/piece_pass_model.h, to the new rule" \
        "and run make references again;"
    ;;
esac
echo "  every other case holds worked examples of the rule: correct its values by hand."
exit 1
