#!/usr/bin/env bash
# The Windows executables under wine: the protocol tests, each engine started
# through the launcher on a real Windows pipe; the tool's tests; and the bench
# signature, which must be the Linux build's.
#
#   run_tests.sh LINUX_BUILD WINDOWS_BUILD
#
# LINUX_BUILD holds protocol_tests and the Linux tools (they referee the
# legality of moves); WINDOWS_BUILD holds the four executables and, in
# mingw32/, the launcher. Installs nothing: says what is missing.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)

source "$source_dir/tools/wine-session.sh"
missing=$(wine_missing)
if [ -n "$missing" ]; then
    echo "make test-windows needs wine (missing:$missing): $WINE_INSTALL_LINE"
    exit 1
fi
for program in "$linux/protocol_tests" "$linux/quendrel64-tool" "$linux/quendrel32-tool" \
    "$windows"/quendrel{64,32}{,-tool}.exe "$windows/mingw32/launcher.exe"; do
    [ -e "$program" ] || {
        echo "missing $program: make test-windows builds the Linux programs and protocol_tests" \
            "(with GoogleTest, libgtest-dev) and the .exe files" >&2
        exit 1
    }
done

started=$(date +%s)
start_wine_session "$windows"
echo "wine $(wine --version 2>/dev/null) ready in $(($(date +%s) - started)) s"

failed=0
passed_tests=0
log="$windows/test-windows.log"
: >"$log"

# protocol_tests with the given environment and filter; counts its tests.
run_protocol_tests() {
    local title=$1 filter=$2
    shift 2
    echo "== $title"
    local output
    output=$(env "$@" "$linux/protocol_tests" --gtest_brief=1 --gtest_filter="$filter" \
        </dev/null 2>&1)
    local status=$?
    printf '%s\n' "$output" >>"$log"
    printf '%s\n' "$output" | grep -E '^\[ *(FAILED|PASSED|SKIPPED) *\]|Failure|^\[==' || true
    local n
    n=$(printf '%s\n' "$output" | sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\..*/\1/p')
    passed_tests=$((passed_tests + ${n:-0}))
    [ $status -eq 0 ] || failed=1
}

for bits in 64 32; do
    other=$((96 - bits))
    # Memory limits and /proc belong to the Linux process, not to the program under wine.
    run_protocol_tests "quendrel$bits.exe: protocol tests through the launcher" \
        "-Tool.*:HashExtremes.*" \
        QUENDREL_LAUNCH="wine $windows/mingw32/launcher.exe" \
        QUENDREL_ENGINE="$windows/quendrel$bits.exe" \
        QUENDREL_OPPONENT="$windows/quendrel$other.exe" \
        QUENDREL_TOOL="$linux/quendrel$bits-tool" QUENDREL_BITS=$bits QUENDREL_SANITIZED=0
    run_protocol_tests "quendrel$bits-tool.exe: tool tests" "Tool.*" \
        QUENDREL_TOOL="wine $windows/quendrel$bits-tool.exe" \
        QUENDREL_ENGINE="$windows/quendrel$bits.exe" QUENDREL_BITS=$bits QUENDREL_SANITIZED=0

    echo "== quendrel$bits-tool.exe: bench signature"
    if QUENDREL_RUNNER=wine "$source_dir/tests/bench/check_bench.sh" \
        "$windows/quendrel$bits-tool.exe" "$source_dir/tests/bench/bench$bits-depth9.txt" 9; then
        passed_tests=$((passed_tests + 1))
    else
        failed=1
    fi
done

echo "== wine: $passed_tests tests passed in $(($(date +%s) - started)) s$([ $failed -eq 0 ] ||
    echo ', SOME FAILED (all output in '"$log"')')"
exit $failed
