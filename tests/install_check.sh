#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR and checks what lands there: the two
# programs and the manual page (with its two other names), nothing else; each installed program answers
# uci, and the manual lists exactly the option lines the programs write; the
# manual formats without a warning.
# Usage: tests/install_check.sh BUILD_DIR MANUAL_PAGE [GROFF]
set -euo pipefail
build=$1
manual=$2
groff=${3:-}
prefix=/opt/quendrel

dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() {
    echo "install check: $*" >&2
    exit 1
}

DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >/dev/null
expected=$(printf '%s\n' "$prefix/bin/quendrel32" "$prefix/bin/quendrel64" \
    "$prefix/share/man/man6/quendrel.6" "$prefix/share/man/man6/quendrel32.6" \
    "$prefix/share/man/man6/quendrel64.6")
landed=$(cd "$dest" && find . -type f -o -type l | sed 's|^\.||' | sort)
[ "$landed" = "$expected" ] || fail "installed files"$'\n'"$landed"$'\n'"expected"$'\n'"$expected"
cmp -s "$manual" "$dest$prefix/share/man/man6/quendrel.6" || fail "the installed manual page differs"
for bits in 64 32; do
    grep -qx '.so man6/quendrel.6' "$dest$prefix/share/man/man6/quendrel$bits.6" ||
        fail "quendrel$bits.6 does not lead to quendrel.6"
done

options=""
for bits in 64 32; do
    program=$dest$prefix/bin/quendrel$bits
    [ -x "$program" ] || fail "quendrel$bits is not executable"
    answer=$(printf 'uci\nquit\n' | "$program") || fail "quendrel$bits ended with status $?"
    grep -qx uciok <<<"$answer" || fail "quendrel$bits wrote no uciok:"$'\n'"$answer"
    grep -qx "id author Brasnovar, Kelmisto, Tavrino" <<<"$answer" ||
        fail "quendrel$bits wrote no id author line"
    options+=$(grep '^option name ' <<<"$answer")$'\n'
done
manual_options=$(grep '^option name ' "$manual" | sort -u)
program_options=$(sed '/^$/d' <<<"$options" | sort -u)
[ "$manual_options" = "$program_options" ] ||
    fail "option lines of the manual"$'\n'"$manual_options"$'\n'"and of the programs"$'\n'"$program_options"

if [ -n "$groff" ] && [ -x "$groff" ]; then
    warnings=$("$groff" -man -ww -z "$manual" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about the manual page:"$'\n'"$warnings"
else
    echo "no groff (Debian: groff-base): the manual page is not formatted"
fi
