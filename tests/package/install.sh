#!/usr/bin/env bash
# Installs the build with `cmake --install` into a fresh prefix, checks that it holds exactly the
# expected files, and runs the validators on them (desktop-file-validate, appstreamcli and man).
# Usage: install.sh BINARY_DIR APP_ID
set -euo pipefail
build=$1
id=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/expected.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix with space"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
(cd "$prefix" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort >"$work/installed"
echo "installed under $prefix:"
cat "$work/installed"
diff -u <(installed_files "$id") "$work/installed" || fail "the installed files are not those expected"
[ -x "$prefix/bin/metronome" ] || fail "bin/metronome is not executable"

# The desktop entry starts the program by its name on PATH and shows the theme's icon.
entry="$prefix/share/applications/$id.desktop"
grep -qx 'Exec=metronome' "$entry" || fail "the desktop entry does not start metronome"
grep -qx "Icon=$id" "$entry" || fail "the desktop entry's icon is not $id"

validate_installation "$prefix" "$id" || fail "a validator found faults"
echo "all validators passed"
