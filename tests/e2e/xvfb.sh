# Starts a private Xvfb on a free display and exports DISPLAY; sourced by the end-to-end tests.
# Sets XVFB_PID. The caller's EXIT trap must kill it. Usage: start_xvfb DIR [WIDTHxHEIGHTxDEPTH]
start_xvfb() {
    local dir=$1 screen=${2:-1024x768x24}
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$dir/display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$dir/display")"
}

# Starts openbox on the display and waits until it manages it. Sets WM_PID; the caller's EXIT trap
# must kill it. Returns 1, with openbox's log on stderr, when it does not start.
start_openbox() {
    local dir=$1
    HOME="$dir" openbox --sm-disable >"$dir/wm.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "openbox did not start: $(cat "$dir/wm.log")" >&2
    return 1
}
