#!/usr/bin/env bash
# Packs the release archive: quendrel-VERSION/ with the README of the
# programs' users (docs/release-readme.md), the manual page, linux/quendrel64 and linux/quendrel32 and, when a Windows build
# folder is given, windows/quendrel64.exe and windows/quendrel32.exe.
# VERSION is the second word of the 64-bit engine's banner.
# Usage: tools/make-dist.sh LINUX_BUILD WINDOWS_BUILD|"" OUTPUT_DIR
set -euo pipefail
linux_build=$1
windows_build=$2
out=$3
source_dir=$(cd "$(dirname "$0")/.." && pwd)

banner=$(echo quit | "$linux_build/quendrel64" | head -n 1)
version=$(echo "$banner" | awk '{ print $2 }')
case "$version" in
    "" | */*) echo "make-dist: no version in the banner \"$banner\"" >&2; exit 1 ;;
esac
name=quendrel-$version

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root=$stage/$name
mkdir -p "$root/linux"
cp "$source_dir/docs/release-readme.md" "$root/README.md"
cp "$source_dir/docs/quendrel.6" "$root/"
cp "$linux_build/quendrel64" "$linux_build/quendrel32" "$root/linux/"
strip "$root/linux/quendrel64" "$root/linux/quendrel32"
if [ -n "$windows_build" ]; then
    mkdir -p "$root/windows"
    cp "$windows_build/quendrel64.exe" "$windows_build/quendrel32.exe" "$root/windows/"
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out/$name.tar.gz" "$out/$name.zip"
tar -C "$stage" --owner=0 --group=0 --numeric-owner --sort=name -czf "$out/$name.tar.gz" "$name"
echo "wrote $out/$name.tar.gz"
if command -v zip >/dev/null 2>&1; then
    (cd "$stage" && zip -qr -X "$out/$name.zip" "$name")
    echo "wrote $out/$name.zip"
else
    echo "no zip program (Debian: zip): no $name.zip"
fi
tar -tvzf "$out/$name.tar.gz"
