#!/usr/bin/env bash
# What `make test` needs on a Debian machine: CMake, the compiler (with its
# i386 libraries on amd64, for the real 32-bit quendrel32), GoogleTest,
# clang-format (the format test) and groff (the manual page check). Run as
# root, it installs whatever is missing; run as anyone else, it names the
# apt-get line to run and fails.
# Usage: tools/ensure-packages.sh [package ...]   (default: the list above)
set -euo pipefail

packages=("$@")
if [ $# -eq 0 ]; then
    packages=(cmake g++ libgtest-dev clang-format groff-base)
    if [ "$(dpkg --print-architecture 2>/dev/null || uname -m)" = amd64 ]; then
        packages+=(g++-multilib)
    fi
fi

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "Not a Debian system: the tests need these packages or their equivalents:" >&2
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
    echo "The tests need Debian packages that are not installed. Run as root:" >&2
    echo "apt-get install ${missing[*]}" >&2
    exit 1
fi

echo "Installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# When another apt run holds the lock, wait for it.
apt=(apt-get -o DPkg::Lock::Timeout=600 -qq)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "${apt[@]}" update && "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "Could not install: ${missing[*]}" >&2
    exit 1
fi
