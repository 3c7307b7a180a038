#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format makes of it;
# `make format` repairs the tree.
set -euo pipefail
clang_format=${1:-clang-format}
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! "$clang_format" --dry-run --Werror "${files[@]}"; then
    echo "unformatted code: run make format" >&2
    exit 1
fi
