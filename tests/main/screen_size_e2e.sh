#!/usr/bin/env bash
# A running "/s" follows a change of the screen size made with xrandr, which
# SDL does not report: on a private X server (its size changes would disturb
# other tests) the window must cover the new screen and the banner stand in
# its middle, after the screen shrinks and after it grows again.
set -uo pipefail
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

command -v xrandr >/dev/null || { echo "needs xrandr (x11-xserver-utils)"; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"; [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null; stop_xvfb' EXIT
# The server's frame buffer is as large as the largest size used.
XVFB_SCREEN=3840x2160x24 start_xvfb || exit 1
xprop -root -f _MOTIF_WM_HINTS 32c -set _MOTIF_WM_HINTS 0

# Makes a mode of that size known to the server's one output and switches to it.
switch_to() {
    local w=$1 h=$2
    xrandr --newmode "${w}x${h}" 0 "$w" "$w" "$w" "$w" "$h" "$h" "$h" "$h" 2>/dev/null
    xrandr --addmode screen "${w}x${h}" 2>/dev/null
    xrandr -s "${w}x${h}" || fail "xrandr -s ${w}x${h}"
    read_screen_size
}

# Passes when the lit pixels of a screenshot (the banner: Highlight keeps it
# at home) are centred on the screen within a few pixels.
check_banner_centred() {
    local shot="$home/shot.png" box w h x y
    import -window root "$shot"
    box=$(convert "$shot" -fuzz 10% -trim -format '%w %h %X %Y' info:)
    read -r w h x y <<<"${box//+/}"
    local dx=$((2 * x + w - screen_w)) dy=$((2 * y + h - screen_h))
    if ((w > 1 && w < screen_w && dx * dx <= 1600 && dy * dy <= 1600)); then
        pass "banner centred on ${screen_w}x${screen_h}"
    else
        fail "banner is ${w}x${h} at $x,$y on ${screen_w}x${screen_h}"
    fi
}

mkdir -p "$home/.config/quorvane"
printf '{"enabled_effects": ["Highlight"], "font_size": 12}' >"$home/.config/quorvane/config.json"
switch_to 1920 1080
xdotool mousemove 3 3
HOME="$home" "$program" /s 2>"$home/stderr.txt" &
pid=$!
window=""
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1)
    [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || { fail "no screensaver window appeared"; cat "$home/stderr.txt"; exit 1; }
sleep 1
check_covers_screen "$window" "1920x1080 screen"
check_banner_centred

for size in "1280 720" "3840 2160"; do
    switch_to $size
    # The run looks at the screen's size once a second.
    sleep 2.5
    check_covers_screen "$window" "${screen_w}x${screen_h} screen"
    check_banner_centred
    grep -q "  Monitor 1: ${screen_w}x${screen_h} at (0, 0)" "$home/stderr.txt" && pass "new monitor size logged" \
        || { fail "no monitor line for ${screen_w}x${screen_h}"; cat "$home/stderr.txt"; }
done

xdotool key a
wait_for_end 10
[[ "$status" == 0 ]] && pass "ends with 0 after the changes" || { fail "status $status"; cat "$home/stderr.txt"; }
echo "$failures failure(s)"
((failures == 0))
