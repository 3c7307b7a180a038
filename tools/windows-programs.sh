#!/usr/bin/env bash
# The Windows programs of both word sizes, cross-built with mingw-w64 into
# WINDOWS_BUILD/mingw64 and mingw32 and copied to WINDOWS_BUILD/.
#
#   windows-programs.sh WINDOWS_BUILD JOBS TRAIN_DEPTH
#
# With wine they are built the way make release builds the Linux programs
# (tools/profile-guided-build.sh, trained under wine), and left as they are
# while their sources do not change. Without wine they are built plainly, and
# it says so.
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

for bits in 64 32; do
    build="$windows/mingw$bits"
    programs="quendrel$bits quendrel$bits-tool"
    # The launcher of the tests is 32-bit, so that wine runs it directly.
    [ $bits = 64 ] || programs+=" launcher"
    toolchain=-DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw$bits.cmake"
    if [ -z "$missing" ]; then
        QUENDREL_RUNNER=wine "$source_dir/tools/profile-guided-build.sh" "$build" "$jobs" \
            "$train_depth" "quendrel$bits-tool" "$programs" "$toolchain"
    else
        cmake -S "$source_dir" -B "$build" --no-warn-unused-cli "$toolchain" \
            -DCMAKE_BUILD_TYPE=Release -DQUENDREL_PGO= >/dev/null
        cmake --build "$build" -j "$jobs"
    fi
    cp "$build/quendrel$bits.exe" "$build/quendrel$bits-tool.exe" "$windows/"
done
