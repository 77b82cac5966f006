# The common start of an end-to-end test that runs the program in a private X server; sourced by
# the tests after they set `here` (this folder). Makes the work folder $work; at exit, kills the
# program ($pid) and a window manager ($wm_pid or WM_PID) if they still run, stops the X server
# and removes $work. The X server's screen is $E2E_SCREEN when set. fail() says why a test failed (with $FAIL_CONTEXT, when set) and ends it.
work=$(mktemp -d)
pid=
wm_pid=
e2e_cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap e2e_cleanup EXIT
. "$here/xvfb.sh"
start_xvfb "$work" "${E2E_SCREEN:-1024x768x24}"

fail() {
    echo "FAIL${FAIL_CONTEXT:+ ($FAIL_CONTEXT)}: $*" >&2
    exit 1
}
