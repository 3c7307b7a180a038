#!/usr/bin/env bash
# The bench signature: every per-position node count and best move, and the
# node total, of `TOOL bench DEPTH` against a reference file in the tree.
#
#   check_bench.sh TOOL REFERENCE DEPTH       compare (exit 1 on any difference)
#   check_bench.sh TOOL REFERENCE DEPTH --update
#                                             rewrite the reference
#
# A difference is a change of behaviour: update the reference in the same
# commit, say why, and put "Bench: N" (the depth-11 total) in its message.
set -euo pipefail
tool=$1 reference=$2 depth=$3
# The last line carries speed and time; only its node total is the signature.
raw=$("$tool" bench "$depth" | tr -d '\r')
actual=$(printf '%s\n' "$raw" | sed -E 's/^(nodes [0-9]+) nps .*/\1/')
if [ "${4:-}" = "--update" ]; then
    printf '%s\n' "$actual" >"$reference"
    echo "wrote $reference"
    exit 0
fi
if ! diff -u "$reference" <(printf '%s\n' "$actual"); then
    echo "bench $depth of $tool differs from $reference: the search or evaluation changed" >&2
    exit 1
fi
echo "bench $depth signature matches: $(printf '%s\n' "$raw" | tail -n 1)"
