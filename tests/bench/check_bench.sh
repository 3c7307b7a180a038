#!/usr/bin/env bash
# The bench signature: every per-position node count and best move, and the
# node total, of `TOOL bench DEPTH` against a reference file in the tree.
#
#   check_bench.sh TOOL REFERENCE DEPTH       compare (exit 1 on any difference)
#   check_bench.sh TOOL REFERENCE DEPTH --update
#                                             rewrite the reference
#
# When QUENDREL_RUNNER is set, the tool runs through it (wine for a Windows
# tool). A difference is a change of behaviour: make references rewrites every
# reference, and the commit that moves them says why and carries the line
# "Bench: N64 N32" (the depth-11 totals of the 64-bit and the 32-bit build).
set -euo pipefail
tool=$1 reference=$2 depth=$3
runner=()
[ -z "${QUENDREL_RUNNER:-}" ] || read -r -a runner <<<"$QUENDREL_RUNNER"
# The last line carries speed and time; only its node total is the signature.
raw=$("${runner[@]}" "$tool" bench "$depth" </dev/null | tr -d '\r')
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
