#!/usr/bin/env bash
# Builds the Debian package with the "deb" presets (a release build configured for /usr, in
# build/deb) and checks it: its file name, the dependencies that dpkg-shlibdeps found for the
# program's shared libraries, that it holds exactly the installed files under /usr, and that the
# program in it looks for its help file under /usr, where the package puts its files.
# Usage: deb-build.sh SOURCE_DIR APP_ID VERSION
set -euo pipefail
source_dir=$1
id=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/expected.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a step quietly, and shows its output when it fails.
step() {
    echo "==> $*"
    "$@" >"$work/step.log" 2>&1 || fail "$* failed: $(tail -n 40 "$work/step.log")"
}

cd "$source_dir"
step cmake --preset deb
step nice -n 5 cmake --build --preset deb
step cpack --preset deb

deb="build/deb/metronome_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls build/deb/*.deb 2>&1)"
echo "$deb: $(stat -c %s "$deb") bytes"
dpkg-deb -I "$deb"

# dpkg-shlibdeps names the package of every shared library the program links.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libstdc++6 libgcc-s1 libsdl2-2.0-0 libx11-6; do
    [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
        fail "Depends lacks $package: $depends"
done

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | LC_ALL=C sort >"$work/packaged"
diff -u <(installed_files "$id") "$work/packaged" || fail "the package's files are not those expected"

dpkg-deb -x "$deb" "$work/root"
grep -qa '/usr/share/metronome' "$work/root/usr/bin/metronome" ||
    fail "the packaged program does not look for its help file under /usr/share/metronome"
if grep -qa '/usr/local/' "$work/root/usr/bin/metronome"; then
    fail "the packaged program names a folder under /usr/local"
fi
echo "the package is complete"
