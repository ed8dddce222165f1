# Sourced by scripts that need an X display: start_xvfb picks a free display
# number, starts Xvfb on it (no window manager) and exports DISPLAY;
# stop_xvfb ends it.
XVFB_PID=""
start_xvfb() {
    local n=${XVFB_FIRST_DISPLAY:-90}
    while [[ -e /tmp/.X${n}-lock || -e /tmp/.X11-unix/X${n} ]]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "${XVFB_SCREEN:-1920x1080x24}" -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        if xdpyinfo -display ":$n" >/dev/null 2>&1; then
            export DISPLAY=":$n"
            return 0
        fi
        sleep 0.1
    done
    echo "Xvfb did not start on :$n" >&2
    return 1
}
stop_xvfb() {
    if [[ -n "$XVFB_PID" ]]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    fi
}
