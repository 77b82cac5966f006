#!/usr/bin/env bash
# Formats every C and C++ source of the project with clang-format 14, the one Debian 12 ships, and
# the .clang-format at the root. With --check it changes nothing: it lists the files that differ
# from their formatted text and fails when there is any. Another formatter version may format
# differently, so the check refuses to run with one.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$formatter" >/dev/null; then
    echo "format: $formatter is missing (Debian 12: apt-get install clang-format-14)" >&2
    exit 2
fi
version=$("$formatter" --version)
case "$version" in
*"version 14."*) ;;
*) echo "format: $formatter is not clang-format 14: $version" >&2; exit 2 ;;
esac

mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.c' '*.cpp')
if [ "${1:-}" = "--check" ]; then
    differ=0
    for f in "${files[@]}"; do
        if ! "$formatter" --style=file "$f" | cmp -s - "$f"; then
            echo "not formatted: $f" >&2
            differ=1
        fi
    done
    [ $differ -eq 0 ] && echo "format: ${#files[@]} files formatted" || {
        echo "format: run scripts/format.sh to format them" >&2
        exit 1
    }
else
    "$formatter" --style=file -i "${files[@]}"
fi
