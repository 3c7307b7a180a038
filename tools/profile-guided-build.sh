#!/usr/bin/env bash
# The profile-guided build of make release, make dist and make windows: the
# tools built with instrumentation, trained on their own bench, then every
# program rebuilt in the same folder from that profile, optimised across files
# at link time, and the bench signature of the trained tools checked (the
# search stays the same search).
#
#   profile-guided-build.sh BUILD JOBS TRAIN_DEPTH "TOOLS" "PROGRAMS" [CMAKE_ARGUMENT ...]
#
# TOOLS are the tool targets that are trained and checked (quendrel64-tool,
# quendrel32-tool), PROGRAMS every target built from the profile. When
# QUENDREL_RUNNER is set, the tools run through it (wine for Windows programs).
#
# A folder whose last complete build had the same sources, recipe and
# settings is left as it is: its programs would come out the same.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$1 jobs=$2 train_depth=$3 tools=$4 programs=$5
shift 5
cmake_arguments=("$@")
runner=()
[ -z "${QUENDREL_RUNNER:-}" ] || read -r -a runner <<<"$QUENDREL_RUNNER"

# The compiler that the build would use: the toolchain file's, or the host's.
compiler_version() {
    local compiler=${CXX:-c++} argument
    for argument in "${cmake_arguments[@]}"; do
        case "$argument" in
        -DCMAKE_TOOLCHAIN_FILE=*)
            compiler=$(sed -nE 's/^set\(CMAKE_CXX_COMPILER ([^ )]+)\)/\1/p' "${argument#*=}")
            ;;
        esac
    done
    "$compiler" --version 2>/dev/null | head -n 1
}

# Everything the programs are made from, as one checksum.
fingerprint() {
    {
        printf '%s\n' "$train_depth" "$tools" "$programs" "${cmake_arguments[*]}" \
            "${QUENDREL_RUNNER:-}"
        compiler_version
        cd "$source_dir"
        find CMakeLists.txt cmake platform board movegen eval search uci tools tests -type f \
            \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' -o -name '*.cmake' \
            -o -name CMakeLists.txt -o -name profile-guided-build.sh \) -print0 |
            LC_ALL=C sort -z | xargs -0 sha256sum
    } | sha256sum | cut -d ' ' -f 1
}

# The tool's file in the build folder (Windows programs end in .exe).
tool_file() {
    if [ -e "$build/$1.exe" ]; then echo "$build/$1.exe"; else echo "$build/$1"; fi
}

configure() {
    cmake -S "$source_dir" -B "$build" --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release \
        -DQUENDREL_PGO="$1" "${cmake_arguments[@]}" >/dev/null
}

mkdir -p "$build"
build=$(cd "$build" && pwd)
stamp=$build/profile-guided.fingerprint
wanted=$(fingerprint)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    echo "$build: up to date (the same sources as its last profile-guided build)"
    exit 0
fi
rm -f "$stamp"

echo "== $build: instrumented build of $tools"
configure generate
# shellcheck disable=SC2086 # one word per target
cmake --build "$build" -j "$jobs" --target $tools
find "$build" -name '*.gcda' -delete
for tool in $tools; do
    echo "== $build: training $tool on bench $train_depth"
    (cd "$build" && "${runner[@]}" "$(tool_file "$tool")" bench "$train_depth" </dev/null >/dev/null)
done

echo "== $build: $programs from the profile, link-time optimised"
configure use
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target $programs
for tool in $tools; do
    bits=${tool//[!0-9]/}
    QUENDREL_RUNNER="${QUENDREL_RUNNER:-}" "$source_dir/tests/bench/check_bench.sh" \
        "$(tool_file "$tool")" "$source_dir/tests/bench/bench$bits-depth9.txt" 9
done
echo "$wanted" >"$stamp"
