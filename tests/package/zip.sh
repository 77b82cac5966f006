#!/usr/bin/env bash
# Makes the Windows zip with CPack in the mingw build and checks it: one folder named after the
# zip, holding exactly the program, the help document (the README and its picture), the short
# readme with Windows line ends, and the licence.
# Usage: zip.sh BINARY_DIR VERSION
set -euo pipefail
build=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/expected.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$build"
cpack -G ZIP >"$work/cpack.log" 2>&1 || fail "cpack failed: $(cat "$work/cpack.log")"
name="metronome_${version}_win64"
zip="$build/$name.zip"
[ -f "$zip" ] || fail "no $zip: $(cat "$work/cpack.log")"
echo "$zip: $(stat -c %s "$zip") bytes"
python3 -m zipfile -l "$zip"

python3 -m zipfile -e "$zip" "$work/out"
[ "$(ls "$work/out")" = "$name" ] || fail "the zip does not unpack into one folder $name: $(ls "$work/out")"
(cd "$work/out/$name" && find . -type f) | sed 's|^\./||' | LC_ALL=C sort >"$work/zipped"
diff -u <(zip_files) "$work/zipped" || fail "the zip's files are not those expected"

head -c 2 "$work/out/$name/metronome.exe" | grep -q MZ || fail "metronome.exe is not a Windows program"
cmp -s "$work/out/$name/README.md" "$here/../../README.md" || fail "README.md is not the repository's README"
lines=$(wc -l <"$work/out/$name/README.txt")
crlf=$(grep -c $'\r$' "$work/out/$name/README.txt" || true)
[ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "README.txt has $crlf Windows line ends in $lines lines"
echo "the zip is complete"
