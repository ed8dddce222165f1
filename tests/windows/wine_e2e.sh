#!/usr/bin/env bash
# Drives the Windows build (quorvane.scr, with assets/ beside it) under Wine
# on an X display and a Wine prefix of its own: "/p", the full-screen
# screensaver (its window, monitor lines, animation and the exit on a key
# press), the settings file that the dialog's Save writes under APPDATA
# (CR LF, the exact layout, a folder name with non-ASCII letters), the
# fallback to the home folder when APPDATA is not set, and the lookup of
# installed fonts by family name in the registry, the resources of the
# program file (manifest, name, version, icon), and a run of the screensaver,
# the settings and the Preview on a display set to 192 dots per inch: the
# art twice as large as at 96, the Preview twice as large on each side.
# Screenshots of the screensaver and the dialog are kept in
# $QUORVANE_WINE_SHOTS when that names a folder.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scr="$(realpath "$1")"
source "$root/tests/support/e2e.sh"

triplet=x86_64-w64-mingw32
for tool in wine wineserver xdotool xdpyinfo xwininfo xprop import "$triplet-gcc-posix" "$triplet-g++-posix"; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }
done
[[ -f "$(dirname "$scr")/assets/font.ttf" ]] || { echo "needs assets/font.ttf beside $scr"; exit 1; }

work=$(mktemp -d /tmp/quorvane-wine.XXXXXX)
pid=""
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
    wineserver -k 2>/dev/null
    stop_xvfb
    rm -rf "$work"
}
source "$root/scripts/xvfb.sh"
XVFB_FIRST_DISPLAY=${XVFB_FIRST_DISPLAY:-80} start_xvfb || exit 1
trap cleanup EXIT

# A fresh prefix without the Mono and Gecko installers, which would ask.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
wineboot -i >/dev/null 2>&1
wineserver -w
drive_c="$WINEPREFIX/drive_c"
user_home="$drive_c/users/$(id -un)"
[[ -d "$user_home" ]] || { echo "the Wine prefix has no $user_home"; exit 1; }
mkdir -p "$drive_c/quorvane"
cp "$scr" "$drive_c/quorvane/quorvane.scr"
cp -r "$(dirname "$scr")/assets" "$drive_c/quorvane/"
program='C:\quorvane\quorvane.scr'
# Asks Windows about a window; a console program of the test's own.
"$triplet-gcc-posix" -std=c11 -O1 -municode -o "$work/window_state.exe" "$root/tests/windows/window_state.c" \
    || { echo "cannot build the window state helper"; exit 1; }

read_screen_size

# Runs the program through cmd, which sets the environment first: Wine sets
# APPDATA and USERPROFILE itself, so the test sets them inside.
#   run_with_env "<cmd set commands>" arguments...
run_with_env() {
    local settings=$1; shift
    wine cmd /c "$settings$program $*"
}

# Waits up to $2 seconds for a visible window titled $1; sets window.
wait_for_window() {
    window=""
    for _ in $(seq $(($2 * 10))); do
        window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        [[ -n "$window" ]] && return 0
        [[ -n "$pid" ]] && ! kill -0 "$pid" 2>/dev/null && return 1
        sleep 0.1
    done
    return 1
}

screen_digest() { import -window root ppm:- 2>/dev/null | md5sum | cut -d' ' -f1; }
keep_screenshot() {
    [[ -n "${QUORVANE_WINE_SHOTS:-}" && -d "$QUORVANE_WINE_SHOTS" ]] && import -window root "$QUORVANE_WINE_SHOTS/$1"
}

# ---------------------------------------------------------------- "/p"

start=$SECONDS
timeout 60 wine "$program" /p 1234 >"$work/p.txt" 2>&1
status=$?
[[ "$status" == 0 ]] && pass "\"/p 1234\" exits 0" || fail "\"/p 1234\" exited $status"
# Wine itself takes a moment to start; a program that opened a window
# would run until the timeout.
(( SECONDS - start < 20 )) || fail "\"/p 1234\" took $((SECONDS - start)) s"
[[ -s "$work/p.txt" ]] && fail "\"/p 1234\" printed: $(cat "$work/p.txt")"
[[ -e "$user_home/AppData/Roaming/quorvane" ]] && fail "\"/p 1234\" created the settings folder"

# ---------------------------------------------------------------- "/s"

xdotool mousemove 3 3
wine "$program" /s 2>"$work/s.txt" &
pid=$!
if wait_for_window Quorvane 60; then
    sleep 2
    check_covers_screen "$window" desktop
    hints=$(xprop -id "$window" _MOTIF_WM_HINTS)
    [[ "$(cut -d, -f3 <<<"$hints" | tr -d ' ')" == 0x0 ]] && pass "no decorations on the X side" \
        || fail "window has decorations: $hints"
    state=$(wine "$work/window_state.exe" Quorvane | tr -d '\r')
    [[ "$state" == "topmost=1 caption=0 sizing_frame=0 rect=0,0,$screen_w,$screen_h" ]] \
        && pass "topmost and borderless for Windows ($state)" || fail "window state: $state"
    grep -qx $'Detected 1 monitor(s)\r\\?' "$work/s.txt" && pass "monitor count logged" \
        || fail "no monitor count line: $(cat "$work/s.txt")"
    grep -qx $'  Monitor 1: '"${screen_w}x${screen_h}"$' at (0, 0)\r\\?' "$work/s.txt" && pass "monitor line logged" \
        || fail "no monitor line: $(cat "$work/s.txt")"
    first=$(screen_digest)
    sleep 1
    second=$(screen_digest)
    [[ "$first" != "$second" ]] && pass "animates" || fail "the picture did not change in a second"
    keep_screenshot wine-screensaver.png
    xdotool key a
    wait_for_end 15
    [[ "$status" == 0 ]] && pass "a key press ends the run with 0" || fail "after a key press: $status"
else
    fail "no screensaver window appeared: $(cat "$work/s.txt")"
fi
[[ -n "$pid" ]] && { kill "$pid"; pid=""; }

# The banner's width on the screen: a full-screen run with only Highlight,
# which keeps the art in place, and the bounds of everything not black on
# a screenshot. Sets banner_width ("" when there was no run).
settings_folder="$user_home/AppData/Roaming/quorvane"
measure_banner() {
    local what=$1
    banner_width=""
    mkdir -p "$settings_folder"
    printf '{"enabled_effects": ["Highlight"], "font_size": 18}' >"$settings_folder/config.json"
    xdotool mousemove 3 3
    wine "$program" /s 2>"$work/banner-$what.txt" &
    pid=$!
    if wait_for_window Quorvane 60; then
        sleep 3
        import -window root "$work/banner-$what.png"
        keep_screenshot "wine-banner-$what.png"
        # WxH+X+Y of the smallest rectangle holding every pixel not black.
        local bounds
        bounds=$(convert "$work/banner-$what.png" -format '%@' info: 2>/dev/null)
        banner_width=${bounds%%x*}
        xdotool key a
        wait_for_end 15
    else
        fail "$what: no screensaver window for the banner: $(cat "$work/banner-$what.txt")"
    fi
    [[ -n "$pid" ]] && { kill "$pid"; pid=""; }
    rm -rf "$settings_folder"
}
measure_banner 96dpi
banner_96=$banner_width
[[ -n "$banner_96" && "$banner_96" -gt 100 ]] && pass "the banner at 96 dpi is $banner_96 px wide" \
    || fail "no banner measured at 96 dpi: \"$banner_96\""

# ---------------------------------------------------------------- settings

# The layout of the file that Save writes with the dialog's initial values:
# the defaults, with the effects that the dialog offers (the catalogue, in
# its order). The art's line is checked by its form; $@ are the effects.
expected_layout() {
    printf '%s\n' '{' '<art>' '  "enabled_effects": ['
    local count=$#
    local i=0 name
    for name in "$@"; do
        i=$((i + 1))
        if (( i < count )); then printf '    "%s",\n' "$name"; else printf '    "%s"\n' "$name"; fi
    done
    printf '%s\n' '  ],' '  "font_size": 18,' '  "background_color": [' '    0,' '    0,' '    0' '  ],' \
        '  "target_fps": 120' '}'
}

# Checks a settings file written by Save: CR LF between lines, none after
# the last, plain ASCII and the exact layout.
check_settings_file() {
    local file=$1 what=$2
    [[ -f "$file" ]] || { fail "$what: no settings file at $file"; return; }
    local names=() lines crlf
    mapfile -t names < <(tr -d '\r' <"$file" | sed -n '/^  "enabled_effects": \[$/,/^  \],$/ s/^    "\([A-Za-z]*\)",\{0,1\}$/\1/p')
    [[ ${#names[@]} -gt 0 && "$(printf '%s\n' "${names[@]}" | LC_ALL=C sort -c 2>&1)" == "" ]] \
        && pass "$what: ${#names[@]} effects in catalogue order" || fail "$what: effects: ${names[*]}"
    lines=$(tr -cd '\n' <"$file" | wc -c)
    crlf=$(grep -c $'\r$' "$file")
    [[ "$lines" == $((${#names[@]} + 11)) && "$crlf" == "$lines" ]] && pass "$what: lines joined by CR LF" \
        || fail "$what: $lines line feeds, $crlf of them after CR"
    [[ "$(tail -c 1 "$file")" == "}" ]] && pass "$what: no line break after the last brace" \
        || fail "$what: the file does not end with }"
    [[ $(LC_ALL=C tr -d '\r\n\40-\176' <"$file" | wc -c) == 0 ]] && pass "$what: printable ASCII only" \
        || fail "$what: characters outside printable ASCII"
    tr -d '\r' <"$file" | sed '2s/^  "ascii_art": "\([ ]\|\\u2[0-9a-f]\{3\}\|\\n\)*",$/<art>/' >"$work/layout.txt"
    echo >>"$work/layout.txt"
    diff <(expected_layout "${names[@]}") "$work/layout.txt" >"$work/layout.diff" && pass "$what: the exact layout" \
        || fail "$what: layout differs: $(cat "$work/layout.diff")"
}

# Opens the settings with the given environment, presses Save, confirms the
# success box and waits for the program's end.
save_with_dialog() {
    local settings=$1 what=$2 screenshot=${3:-}
    run_with_env "$settings" "/c:1234" >"$work/dialog.txt" 2>&1 &
    pid=$!
    if ! wait_for_window "Quorvane Settings" 60; then
        fail "$what: no settings window appeared: $(cat "$work/dialog.txt")"
        return
    fi
    sleep 2
    [[ -n "$screenshot" ]] && keep_screenshot "$screenshot"
    # Focus starts in the art box; backwards from there is the last button,
    # Save. Without a window manager the window gets the keyboard only when
    # asked to.
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key shift+Tab
    sleep 0.3
    xdotool key space
    if wait_for_window "Success" 30; then
        sleep 0.5
        xdotool windowfocus --sync "$window" 2>/dev/null
        xdotool key Return
    else
        fail "$what: no success box after Save"
    fi
    wait_for_end 20
    [[ "$status" == 0 ]] && pass "$what: the dialog ends with 0 after Save" || fail "$what: the dialog: $status"
    [[ -n "$pid" ]] && { kill "$pid"; pid=""; }
}

# APPDATA names a folder with letters from outside any one ANSI code page,
# as a user name may have them.
appdata_name='Zoë Ærøskøbing Дарья'
mkdir -p "$user_home/$appdata_name"
save_with_dialog "set APPDATA=C:\\users\\$(id -un)\\$appdata_name&& " "APPDATA" wine-dialog.png
check_settings_file "$user_home/$appdata_name/quorvane/config.json" "APPDATA"

# Without APPDATA the folder stands in the home folder, here also one with
# non-ASCII letters.
home_name='Jürgen 王 Σίμος'
mkdir -p "$drive_c/users/$home_name"
save_with_dialog "set APPDATA=&& set USERPROFILE=C:\\users\\$home_name&& " "no APPDATA"
check_settings_file "$drive_c/users/$home_name/quorvane/config.json" "no APPDATA"
[[ -e "$drive_c/users/$home_name/.config" ]] && fail "no APPDATA: a .config folder was made"

# ---------------------------------------------------------------- fonts

"$triplet-g++-posix" -std=c++20 -O1 -municode -static -I"$root/src" -o "$work/font_lookup_probe.exe" \
    "$root/tests/windows/font_lookup_probe.cpp" "$root/src/platform/font_lookup_win32.cpp" \
    || { echo "cannot build the font lookup probe"; exit 1; }
# Fonts installed for all users stand in the registry by bare file name
# (one entry may name several faces of a collection), a user's own fonts by
# full path. Wine lists the machine's fonts by full path too.
fonts_key='SOFTWARE\Microsoft\Windows NT\CurrentVersion\Fonts'
cp /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf "$drive_c/windows/Fonts/qvtest.ttf"
wine reg add "HKLM\\$fonts_key" /v 'Quorvane Alpha & Quorvane Beta Regular (TrueType)' /t REG_SZ /d qvtest.ttf /f >/dev/null
wine reg add "HKCU\\$fonts_key" /v 'Quorvane User Mono (TrueType)' /t REG_SZ /d 'C:\windows\Fonts\qvtest.ttf' /f >/dev/null
dejavu='Z:\usr\share\fonts\truetype\dejavu'
while IFS='|' read -r family expected; do
    answer=$(wine "$work/font_lookup_probe.exe" "$family" | tr -d '\r')
    [[ "$answer" == "$family -> $expected" ]] && pass "font lookup: $answer" \
        || fail "font lookup: \"$answer\", expected \"$family -> $expected\""
done <<EOF
DejaVu Sans Mono|$dejavu\\DejaVuSansMono.ttf #0
dejavusansmono|$dejavu\\DejaVuSansMono.ttf #0
DejaVu Sans|$dejavu\\DejaVuSans.ttf #0
Quorvane Alpha|C:\\windows\\Fonts\\qvtest.ttf #0
quorvane beta|C:\\windows\\Fonts\\qvtest.ttf #1
Quorvane User Mono|C:\\windows\\Fonts\\qvtest.ttf #0
No Such Family|none
EOF

# ---------------------------------------------------------------- resources

"$triplet-gcc-posix" -std=c11 -O1 -municode -o "$work/resource_probe.exe" "$root/tests/windows/resource_probe.c" \
    -lversion || { echo "cannot build the resource probe"; exit 1; }
resources=$(wine "$work/resource_probe.exe" "$program" | tr -d '\r')
manifest=$(sed -n 's/^manifest //p' <<<"$resources")
grep -q '<dpiAwareness[^>]*>PerMonitorV2' <<<"$manifest" && pass "manifest: per-monitor v2 DPI awareness" \
    || fail "manifest: no per-monitor v2 DPI awareness: $manifest"
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" \
    && pass "manifest: common controls 6" || fail "manifest: no common controls 6: $manifest"
grep -q '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' <<<"$manifest" \
    && pass "manifest: Windows 10 and 11 supported" || fail "manifest: no Windows 10 entry: $manifest"
grep -q '<activeCodePage[^>]*>UTF-8</activeCodePage>' <<<"$manifest" && pass "manifest: UTF-8 code page" \
    || fail "manifest: no UTF-8 code page: $manifest"
grep -qx 'string1 Quorvane' <<<"$resources" && pass "string 1 names the saver" \
    || fail "string 1: $(grep '^string1' <<<"$resources")"
version=$(sed -n 's/^project(Quorvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
grep -qx "version $version.0" <<<"$resources" && grep -qx "FileVersion $version" <<<"$resources" \
    && grep -qx 'ProductName Quorvane' <<<"$resources" && grep -q '^LegalCopyright Copyright' <<<"$resources" \
    && pass "version resource $version" || fail "version resource: $(grep -v '^manifest' <<<"$resources")"
# Explorer and the title bar take the first icon group.
icon=$(grep '^icon ' <<<"$resources")
[[ "$icon" =~ ^icon\ QUORVANE(\ [0-9]+)+$ && " $icon " == *" 16 "* && " $icon " == *" 32 "* \
   && " $icon " == *" 48 "* && " $icon " == *" 256 "* ]] && pass "icon: $icon" || fail "icon: $icon"

# ---------------------------------------------------------------- 192 dpi

# A display at 200 %: the screensaver still covers it in its real pixels.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null
wineserver -k 2>/dev/null
wineserver -w
"$triplet-gcc-posix" -std=c11 -O1 -municode -o "$work/dpi_awareness.exe" "$root/tests/windows/dpi_awareness.c" \
    || { echo "cannot build the DPI awareness probe"; exit 1; }
xdotool mousemove 3 3
wine "$program" /s 2>"$work/s192.txt" &
pid=$!
if wait_for_window Quorvane 60; then
    sleep 2
    check_covers_screen "$window" "desktop at 192 dpi"
    grep -qx $'  Monitor 1: '"${screen_w}x${screen_h}"$' at (0, 0), scale 200 %\r\\?' "$work/s192.txt" \
        && pass "monitor line at 192 dpi, with its scale" || fail "no monitor line at 192 dpi: $(cat "$work/s192.txt")"
    awareness=$(wine "$work/dpi_awareness.exe" Quorvane | tr -d '\r')
    # Wine 8 knows no v2 context; there per-monitor is the most it reports.
    case "$awareness" in
        "per-monitor-v2 dpi=192 v2=known") pass "per-monitor (v2) DPI aware at 192 dpi" ;;
        "per-monitor dpi=192 v2=unknown") pass "per-monitor DPI aware at 192 dpi (this Windows has no v2)" ;;
        *) fail "DPI awareness at 192 dpi: $awareness" ;;
    esac
    keep_screenshot wine-screensaver-192dpi.png
    xdotool key a
    wait_for_end 15
else
    fail "no screensaver window at 192 dpi: $(cat "$work/s192.txt")"
fi
[[ -n "$pid" ]] && { kill "$pid"; pid=""; }

# The art keeps its size to the eye: twice as many pixels at 192 dpi.
measure_banner 192dpi
if [[ -n "$banner_width" && -n "$banner_96" ]]; then
    ratio=$(awk -v a="$banner_width" -v b="$banner_96" 'BEGIN { printf "%.2f", a / b }')
    awk -v r="$ratio" 'BEGIN { exit !(r >= 1.8 && r <= 2.2) }' \
        && pass "the banner at 192 dpi is $banner_width px wide, $ratio times its width at 96 dpi" \
        || fail "the banner at 192 dpi is $banner_width px wide against $banner_96 at 96 dpi (ratio $ratio)"
else
    fail "no banner measured at 192 dpi: \"$banner_width\""
fi

# The settings at 192 dpi: 800 x 700 scaled would be 1600 x 1400 pixels; the
# window opens within the screen (here its monitor's work area) instead.
run_with_env "" "/c:1234" >"$work/d192.txt" 2>&1 &
pid=$!
if wait_for_window "Quorvane Settings" 60; then
    sleep 2
    read_window_geometry "$window"
    (( x >= 0 && y >= 0 && x + width <= screen_w && y + height <= screen_h )) \
        && pass "the settings at 192 dpi fit the screen: $width x $height at $x,$y" \
        || fail "the settings at 192 dpi are $width x $height at $x,$y on a $screen_w x $screen_h screen"
    keep_screenshot wine-dialog-192dpi.png
    dialog=$window
    # The Preview: 1280 x 720 at 100 %, so 2560 x 1440 here, or as large as
    # the screen holds in that shape. Backwards from the art box: Save,
    # Cancel, Preview.
    xdotool windowfocus --sync "$dialog" 2>/dev/null
    xdotool key shift+Tab shift+Tab shift+Tab
    sleep 0.3
    xdotool key space
    if wait_for_window Quorvane 30; then
        sleep 2
        client=$(wine "$work/window_state.exe" Quorvane client | tr -d '\r')
        keep_screenshot wine-preview-192dpi.png
        cw=$(sed -n 's/^client=\([0-9]*\),[0-9]*$/\1/p' <<<"$client")
        ch=$(sed -n 's/^client=[0-9]*,\([0-9]*\)$/\1/p' <<<"$client")
        if (( screen_w > 2600 && screen_h > 1600 )); then
            [[ "$cw x $ch" == "2560 x 1440" ]] && pass "the Preview at 192 dpi is 2560 x 1440" \
                || fail "the Preview at 192 dpi is $client"
        else
            [[ -n "$cw" && -n "$ch" ]] && (( cw >= 1800 && cw <= screen_w && ch <= screen_h && (cw * 9 - ch * 16) ** 2 <= 256 )) \
                && pass "the Preview at 192 dpi is $cw x $ch, as large as the $screen_w x $screen_h screen holds" \
                || fail "the Preview at 192 dpi is $client on a $screen_w x $screen_h screen"
        fi
        xdotool windowfocus --sync "$window" 2>/dev/null
        xdotool key a
        # The Preview ends and the settings come back.
        for _ in $(seq 100); do
            xdotool search --onlyvisible --name '^Quorvane$' >/dev/null 2>&1 || break
            sleep 0.1
        done
        xdotool search --onlyvisible --name '^Quorvane$' >/dev/null 2>&1 && fail "the Preview did not end on a key"
    else
        fail "no Preview window at 192 dpi"
    fi
    wait_for_window "Quorvane Settings" 30 || window=$dialog
    sleep 1
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key Escape
    wait_for_end 15
    [[ "$status" == 0 ]] && pass "the settings at 192 dpi end with 0 on Escape" || fail "the settings at 192 dpi: $status"
else
    fail "no settings window at 192 dpi: $(cat "$work/d192.txt")"
fi
[[ -n "$pid" ]] && { kill "$pid"; pid=""; }

[[ $failures -eq 0 ]]
