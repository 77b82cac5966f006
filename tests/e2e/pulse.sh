# Starts a private PulseAudio server with one null sink ("clicks": 48000 Hz, mono, s16le) on an
# anonymous unix socket in `dir`, and exports PULSE_SERVER for the programs started after it.
# Sourced by the end-to-end tests and the click-timing tool. Sets PULSE_PID; the caller's EXIT
# trap must call stop_pulse. Works as root too (the server runs as the calling user, not
# system-wide).
start_pulse() {
    local dir=$1
    mkdir -p "$dir/pulse-runtime" "$dir/pulse-home"
    chmod 700 "$dir/pulse-runtime"
    PULSE_RUNTIME=$dir/pulse-runtime
    HOME="$dir/pulse-home" XDG_RUNTIME_DIR="$PULSE_RUNTIME" XDG_CONFIG_HOME="$dir/pulse-home" \
        pulseaudio --daemonize=no --system=false --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=clicks rate=48000 channels=1 format=s16le" \
        --load="module-native-protocol-unix socket=$PULSE_RUNTIME/native auth-anonymous=1" \
        --load="module-always-sink" --log-target=stderr >"$dir/pulse.log" 2>&1 &
    PULSE_PID=$!
    export PULSE_SERVER="unix:$PULSE_RUNTIME/native"
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && return 0
        kill -0 "$PULSE_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "the private PulseAudio server did not start:" >&2
    cat "$dir/pulse.log" >&2
    return 1
}

stop_pulse() {
    if [ -n "${PULSE_PID:-}" ]; then
        kill "$PULSE_PID" 2>/dev/null || true
        wait "$PULSE_PID" 2>/dev/null || true
        PULSE_PID=
    fi
}
