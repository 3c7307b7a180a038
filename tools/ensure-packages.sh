#!/usr/bin/env bash
# The Debian packages of the build's targets, in one place.
#
#   tools/ensure-packages.sh [test]   what make test needs: CMake, the compiler
#                                     (with its i386 libraries on amd64, for the
#                                     real 32-bit quendrel32), GoogleTest,
#                                     clang-format (the format test) and groff
#                                     (the manual page check)
#   tools/ensure-packages.sh windows  what make windows and make test-windows
#                                     need: the mingw-w64 cross compilers and
#                                     wine for both word sizes
#   tools/ensure-packages.sh node     Node.js with npm: the self-play referees
#                                     and the tests of their rules (make test)
#   tools/ensure-packages.sh selfplay what the self-play matches of make soak need:
#                                     the referees and the reference program of
#                                     the Chess960 match
#   tools/ensure-packages.sh --line SET
#                                     prints the command that installs SET
#
# Run as root, it installs whatever is missing (adding the i386 architecture
# first when a package of it is asked for); run as anyone else, it names the
# command to run and fails.
set -euo pipefail

packages_of() {
    case "$1" in
    test)
        echo cmake g++ libgtest-dev clang-format groff-base
        if [ "$(dpkg --print-architecture 2>/dev/null || uname -m)" = amd64 ]; then
            echo g++-multilib
        fi
        ;;
    windows) echo g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine32:i386 ;;
    node)
        echo nodejs
        # Some Node.js builds bring their own npm; Debian's comes apart.
        command -v npm >/dev/null 2>&1 || echo npm
        ;;
    selfplay)
        packages_of node
        echo stockfish
        ;;
    *)
        echo "ensure-packages: no package set \"$1\" (test, windows, node or selfplay)" >&2
        exit 2
        ;;
    esac
}

# The command line that installs the packages given.
install_line() {
    local line="apt-get update && apt-get install -y $*"
    case " $* " in
    *:i386\ *) line="dpkg --add-architecture i386 && $line" ;;
    esac
    echo "$line"
}

if [ "${1:-}" = --line ]; then
    # shellcheck disable=SC2046 # one word per package
    install_line $(packages_of "${2:-test}")
    exit 0
fi
set_name=${1:-test}
list=$(packages_of "$set_name")
packages=()
for pkg in $list; do packages+=("$pkg"); done

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "Not a Debian system: make $set_name needs these packages or their equivalents:" >&2
    echo "  ${packages[*]}" >&2
    exit 0
fi

missing=()
for pkg in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "make $set_name needs Debian packages that are not installed. Run as root:" >&2
    echo "  $(install_line "${missing[@]}")" >&2
    exit 1
fi

echo "Installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# When another apt run holds the lock, wait for it.
apt=(apt-get -o DPkg::Lock::Timeout=600 -qq)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
add_i386() {
    case " ${missing[*]} " in
    *:i386\ *) dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 ;;
    esac
}
if ! { add_i386 && "${apt[@]}" update &&
    "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "Could not install: ${missing[*]}" >&2
    exit 1
fi
