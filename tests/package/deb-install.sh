#!/usr/bin/env bash
# Installs the Debian package into this machine with apt, starts `metronome` from PATH in a
# private X server under a window manager (openbox, whose title bar shows the caption and the
# icon) as a user would, checks that its window shows the caption "60/min" and its
# icon, takes a screenshot, closes it, removes the package and checks that none of its files is
# left. The package is removed again on every way out, a failure included; dpkg removes only this
# one package, so the machine keeps every package the project needs.
# Changing the machine's packages needs root: without it the test is skipped, saying so.
# Usage: deb-install.sh SOURCE_DIR VERSION SCREENSHOT
set -euo pipefail
source_dir=$1
version=$2
screenshot=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/expected.sh"
skip=77

if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: installing a package into the machine needs root"
    exit $skip
fi
deb="$source_dir/build/deb/metronome_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "FAIL: no $deb (the package test makes it)" >&2; exit 1; }

# One such test at a time on a machine, whichever working copy it runs from.
exec 9>/var/lock/metronome-package-test.lock
flock 9
if dpkg-query -W -f='${Status}' metronome 2>/dev/null | grep -q 'install ok installed'; then
    echo "SKIPPED: a metronome package is already installed on this machine; the test leaves it alone"
    exit $skip
fi

work=$(mktemp -d)
installed=0
pid=
wm_pid=
apt_options=(-y -q -o DPkg::Lock::Timeout=600)
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    if [ "$installed" = 1 ]; then
        echo "removing the package after a failure"
        dpkg --purge metronome >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

echo "==> apt-get install $deb"
# --no-remove: apt may add the package's dependencies but never take another package away.
installed=1
DEBIAN_FRONTEND=noninteractive apt-get install "${apt_options[@]}" --no-remove "$deb" >"$work/apt.log" 2>&1 ||
    fail "apt-get could not install the package: $(tail -n 20 "$work/apt.log")"
dpkg -L metronome >"$work/files"

. "$source_dir/tests/e2e/xvfb.sh"
start_xvfb "$work"
start_openbox "$work" || fail "no window manager"
wm_pid=$WM_PID
# A clean user, the system's PATH, no sound device needed.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
mkdir -p "$HOME"
program=$(command -v metronome) || fail "metronome is not on PATH after the installation"
[ "$program" = /usr/bin/metronome ] || fail "PATH finds $program before the package's /usr/bin/metronome"
echo "==> starting $program"
(cd "$HOME" && exec metronome) >"$work/out.log" 2>&1 &
pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^60/min$' | head -n1) ||
    fail "no window captioned 60/min appeared; program output: $(cat "$work/out.log")"
xprop -id "$window" WM_NAME WM_CLASS
icon=$(xprop -id "$window" _NET_WM_ICON | head -n 2)
echo "$icon"
[[ $icon == *"Icon (32 x 32)"* ]] || fail "the window has no 32 x 32 icon: $icon"
sleep 1
import -window root "$screenshot"
echo "screenshot: $screenshot"

# SIGTERM is a close request: the program closes its window and ends with status 0.
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || fail "metronome ended with status $status: $(cat "$work/out.log")"

echo "==> dpkg --purge metronome"
dpkg --purge metronome >"$work/purge.log" 2>&1 || fail "the package could not be removed: $(cat "$work/purge.log")"
installed=0

# Every file of the package is gone, and so is every folder of it that no other package shares.
left=0
while IFS= read -r path; do
    [ "$path" = /. ] && continue
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        if dpkg -S "$path" >/dev/null 2>&1 || [ -n "$(ls -A "$path")" ]; then
            continue
        fi
        echo "left behind: the empty folder $path" >&2
        left=1
    elif [ -e "$path" ] || [ -L "$path" ]; then
        echo "left behind: $path" >&2
        left=1
    fi
done <"$work/files"
[ "$left" = 0 ] || fail "files of the package are left after its removal"
echo "installed, started from PATH, removed; nothing of it is left"
