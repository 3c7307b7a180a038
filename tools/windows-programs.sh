#!/usr/bin/env bash
# The Windows programs of both word sizes, cross-built with mingw-w64 into
# WINDOWS_BUILD/mingw64 and mingw32 and copied to WINDOWS_BUILD/.
#
#   windows-programs.sh WINDOWS_BUILD JOBS TRAIN_DEPTH
#
# With wine they are built the way make release builds the Linux programs:
# instrumented, trained on the tool's bench under wine, rebuilt from that
# profile with link-time optimisation, and their bench signature checked.
# Without wine they are built plainly, and it says so.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
windows=$1 jobs=$2 train_depth=$3
mkdir -p "$windows"
windows=$(cd "$windows" && pwd)
source "$source_dir/tools/wine-session.sh"

missing=$(wine_missing)
if [ -n "$missing" ]; then
    echo "no wine (missing:$missing): the Windows programs are not profile-guided; to train them:"
    echo "  $WINE_INSTALL_LINE"
else
    start_wine_session "$windows"
fi

configure() {
    cmake -S "$source_dir" -B "$1" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw$2.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DQUENDREL_PGO="$3" >/dev/null
}

for bits in 64 32; do
    build="$windows/mingw$bits"
    tool="$build/quendrel$bits-tool.exe"
    if [ -z "$missing" ]; then
        configure "$build" $bits generate
        cmake --build "$build" -j "$jobs" --target "quendrel$bits-tool"
        find "$build" -name '*.gcda' -delete
        (cd "$build" && wine "$tool" bench "$train_depth" </dev/null >/dev/null)
        configure "$build" $bits use
    else
        configure "$build" $bits ""
    fi
    cmake --build "$build" -j "$jobs"
    if [ -z "$missing" ]; then
        write_wine_wrapper "$tool" "$build/wine-tool"
        "$source_dir/tests/bench/check_bench.sh" "$build/wine-tool" \
            "$source_dir/tests/bench/bench$bits-depth9.txt" 9
    fi
    cp "$build/quendrel$bits.exe" "$tool" "$windows/"
done
