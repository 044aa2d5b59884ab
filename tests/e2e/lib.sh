# Shared steps of the end-to-end tests: the built program under the current X display, with the
# ALSA stand-in preloaded, driven with xdotool and checked with the capture checker.
# CTest provides ZENTRIX, ZENTRIX_STANDIN, ZENTRIX_CHECK, ZENTRIX_IMAGE and ZENTRIX_ARTEFACTS.
set -euo pipefail

: "${ZENTRIX:?}" "${ZENTRIX_STANDIN:?}" "${ZENTRIX_CHECK:?}" "${ZENTRIX_IMAGE:?}" "${ZENTRIX_ARTEFACTS:?}"

work=$(mktemp -d)
capture="$work/capture"
log="$work/zentrix.log"
zpid=""
mkdir -p "$ZENTRIX_ARTEFACTS"

# The panel's layout inside the 650 x 400 window: a 4-pixel border and a 26-pixel title bar.
readonly CONTENT_X=4 CONTENT_Y=30 PANEL_W=642

cleanup() {
    if [ -n "$zpid" ] && kill -0 "$zpid" 2>/dev/null; then
        kill "$zpid" 2>/dev/null || true
        wait "$zpid" 2>/dev/null || true
    fi
    # The program's own output is checked by CTest for forbidden lines.
    [ -f "$log" ] && sed 's/^/zentrix: /' "$log"
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# start_zentrix OUTPUTS [ARGS...]: starts the program with the given virtual output devices.
start_zentrix() {
    local outputs=$1
    shift
    ZENTRIX_VMIDI_OUTPUTS="$outputs" ZENTRIX_VMIDI_CAPTURE="$capture" LD_PRELOAD="$ZENTRIX_STANDIN" \
        "$ZENTRIX" "$@" >"$log" 2>&1 &
    zpid=$!
}

# find_window NAME-REGEX: prints the id of the program's visible window with that name, if any.
find_window() {
    xdotool search --all --onlyvisible --pid "$zpid" --name "$1" 2>/dev/null | head -n 1 || true
}

# wait_for_window NAME-REGEX [SECONDS]: prints the window's id once it is visible.
wait_for_window() {
    local id="" deadline=$((SECONDS + ${2:-15}))
    while [ -z "$id" ]; do
        [ $SECONDS -lt $deadline ] || fail "no window named '$1' appeared"
        kill -0 "$zpid" 2>/dev/null || fail "the program ended before showing '$1'"
        sleep 0.1
        id=$(find_window "$1")
    done
    sleep 0.3   # let it paint
    echo "$id"
}

# expect_exit SECONDS: waits for the program to end and fails unless it ends in time with code 0.
expect_exit() {
    local deadline=$((SECONDS + $1)) code=0
    while kill -0 "$zpid" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "the program did not end within $1 s"
        sleep 0.1
    done
    wait "$zpid" || code=$?
    zpid=""
    [ "$code" -eq 0 ] || fail "the program ended with exit code $code"
}

# captured_messages: the number of messages delivered so far.
captured_messages() {
    [ -f "$capture" ] && wc -l <"$capture" || echo 0
}

wait_for_messages() {
    local count=$1 deadline=$((SECONDS + $2))
    while [ "$(captured_messages)" -lt "$count" ]; do
        [ $SECONDS -lt $deadline ] || fail "only $(captured_messages) of $count messages arrived in $2 s"
        sleep 0.2
    done
}

# point_at WINDOW X Y: moves the pointer to window-relative coordinates.
point_at() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove "$((X + $2))" "$((Y + $3))"
}

# click WINDOW X Y: a left click at window-relative coordinates.
click() {
    point_at "$@"
    xdotool click 1
}

# close_window WINDOW: closes the window as a user does, with its close button. The framework
# enables the title-bar buttons only while it counts the window as active, and on a loaded machine
# its view of the X focus can lag or stay wrong until the focus changes again (a click then only
# activates the window). So: make the window active, point at the button and click once it lights
# up under the pointer. If it never does, ask the window manager to close the window, which
# reaches the same close handler, and ask again, as a user would, while the window stays open.
close_window() {
    local deadline=$((SECONDS + 4)) attempt
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    point_at "$1" "$CLOSE_X" "$CLOSE_Y"
    until [ "$(pixel "$1" "$CLOSE_LIT_X" "$CLOSE_LIT_Y")" = "$CLOSE_LIT" ]; do
        if [ $SECONDS -ge $deadline ]; then
            for attempt in 1 2 3; do
                echo "the close button stayed disabled; closing through the window manager ($attempt)"
                wmctrl -i -c "$1"
                sleep 2
                [ -n "$(find_window .)" ] || return 0
            done
            return 0
        fi
        sleep 0.1
    done
    xdotool click 1
}

# pixel WINDOW X Y: prints the red, green and blue of a pixel at window-relative coordinates.
pixel() {
    local x y
    eval "$(xdotool getwindowgeometry --shell "$1")"
    x=$((X + $2)); y=$((Y + $3))
    import -window root -crop "1x1+$x+$y" -depth 8 txt:- | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# screenshot WINDOW NAME: saves the window as an artefact.
screenshot() {
    import -window "$1" "$ZENTRIX_ARTEFACTS/$2.png"
}

# press_key WINDOW KEY: gives the window the focus and presses a key there.
press_key() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    xdotool key --clearmodifiers "$2"
}

check_capture() {
    "$ZENTRIX_CHECK" --capture "$capture" --image "$ZENTRIX_IMAGE" "$@"
}

# Centres of the controls, in window coordinates.
readonly SELECTOR_X=$((CONTENT_X + 110)) SELECTOR_Y=$((CONTENT_Y + 140))
readonly UPDATE_X=$((CONTENT_X + PANEL_W - 57)) UPDATE_Y=$((CONTENT_Y + 230))
readonly HELP_X=$((CONTENT_X + PANEL_W - 57)) HELP_Y=$((CONTENT_Y + 40))
readonly CLOSE_X=630 CLOSE_Y=15
# A point of the close button away from its cross, and its colour while the pointer is over it.
readonly CLOSE_LIT_X=622 CLOSE_LIT_Y=8 CLOSE_LIT="154 19 29"
