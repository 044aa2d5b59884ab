# Shared steps of the end-to-end tests: the built program under the current X display, with the
# ALSA stand-in preloaded, driven with xdotool and checked with the capture checker.
# CTest provides ZENTRIX, ZENTRIX_STANDIN, ZENTRIX_CHECK, ZENTRIX_IMAGE and ZENTRIX_ARTEFACTS.
# For the Windows program, ZENTRIX is tests/windows/run-under-wine and ZENTRIX_UNDER_WINE is 1.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/within.sh"

: "${ZENTRIX:?}" "${ZENTRIX_STANDIN:?}" "${ZENTRIX_CHECK:?}" "${ZENTRIX_IMAGE:?}" "${ZENTRIX_ARTEFACTS:?}"

work=$(mktemp -d)
capture="$work/capture"
log="$work/zentrix.log"          # the program's standard output
errors="$work/zentrix.errors"    # its standard error
zpid=""
mkdir -p "$ZENTRIX_ARTEFACTS"

# The panel's layout inside the 650 x 400 window: a 4-pixel border and a 26-pixel title bar.
readonly CONTENT_X=4 CONTENT_Y=30 PANEL_W=642

cleanup() {
    if [ -n "$zpid" ] && running; then
        kill "$zpid" 2>/dev/null || true
        wait "$zpid" 2>/dev/null || true
    fi
    # The program's own output is checked by CTest for forbidden lines.
    [ -f "$log" ] && sed 's/^/zentrix: /' "$log"
    [ -f "$errors" ] && sed 's/^/zentrix (stderr): /' "$errors"
    rm -rf "$work"
}
trap cleanup EXIT

# fail MESSAGE: ends the test; a program still running leaves the stacks of its threads in the
# output, which shows a hang for what it is.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "$zpid" ] && running && command -v gdb >/dev/null; then
        gdb -p "$zpid" -batch -ex "thread apply all bt" 2>&1 | grep -E "^(Thread|#)" >&2 || true
    fi
    exit 1
}

# start_zentrix OUTPUTS [ARGS...]: starts the program with the given virtual output devices.
start_zentrix() {
    local outputs=$1
    shift
    # exec: the background job becomes the program itself, so that zpid is the program's id.
    with_devices "$outputs" exec "$ZENTRIX" "$@" >"$log" 2>"$errors" &
    zpid=$!
}

# with_devices OUTPUTS COMMAND [ARGS...]: runs a command with the given virtual output devices.
with_devices() {
    local outputs=$1
    shift
    ZENTRIX_VMIDI_OUTPUTS="$outputs" ZENTRIX_VMIDI_CAPTURE="$capture" LD_PRELOAD="$ZENTRIX_STANDIN" "$@"
}

# expect_version_line: --version prints one line that names the program's version and the
# built-in image, with the SHA-256 of the image file the program was built from, and ends with 0.
expect_version_line() {
    local line expected
    line=$(timeout 10 "$ZENTRIX" --version | tr -d '\r') || fail "--version ended with exit code $?"
    expected="Zentrix 1.0.0 (firmware Tessarin 1.3.02 R376, image SHA-256 $(sha256sum "$ZENTRIX_IMAGE" | cut -d ' ' -f 1))"
    [ "$line" = "$expected" ] || fail "--version printed: $line"
}

# find_window NAME-REGEX: prints the id of the program's visible window with that name, if any.
find_window() {
    local id size
    for id in $(xdotool search --all --onlyvisible --pid "$zpid" --name "$1" 2>/dev/null || true); do
        # The framework's drop shadows are windows of their own under Wine: nameless, a few
        # pixels thick. They are never the window a test looks for.
        size=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/^ *Geometry: //p')
        if [ "${size%x*}" -gt 20 ] 2>/dev/null && [ "${size#*x}" -gt 20 ]; then
            echo "$id"
            return
        fi
    done
}

# shown NAME-REGEX: true while the program shows a window with that name.
shown() {
    [ -n "$(find_window "$1")" ]
}

running() {
    kill -0 "$zpid" 2>/dev/null
}

ended() {
    ! running
}

# shown_or_ended NAME-REGEX: true once the window is shown or the program has ended.
shown_or_ended() {
    shown "$1" || ended
}

# wait_for_window NAME-REGEX [SECONDS]: prints the window's id once it is visible.
wait_for_window() {
    within "${2:-15}" shown_or_ended "$1" || fail "no window named '$1' appeared"
    running || fail "the program ended before showing '$1'"
    sleep 0.3   # let it paint
    find_window "$1"
}

# expect_exit SECONDS [CODE]: waits for the program to end and fails unless it ends in time with
# that exit code (0 if not given). Says how long it waited.
expect_exit() {
    local code=0 started
    started=$(date +%s%N)
    within "$1" ended || fail "the program did not end within $1 s"
    wait "$zpid" || code=$?
    zpid=""
    echo "ended with exit code $code after $(( ($(date +%s%N) - started) / 1000000 )) ms"
    [ "$code" -eq "${2:-0}" ] || fail "the program ended with exit code $code, not ${2:-0}"
}

# nothing_sent: fails if any message reached a device.
nothing_sent() {
    [ "$(captured_messages)" -eq 0 ] || fail "$(captured_messages) messages were sent"
}

# with_retries WHAT CHECK... -- ACTION...: runs ACTION until CHECK succeeds within 5 s of it, at
# most five times. On a loaded machine the framework can miss a click or a key press, for
# instance one that arrives while it handles a change of focus, or a click on a menu entry it has
# not yet seen the pointer reach; a user would simply click again. Each retry is reported.
with_retries() {
    local what=$1 check=() attempt
    shift
    while [ "$1" != "--" ]; do
        check+=("$1")
        shift
    done
    shift
    for attempt in 1 2 3 4 5; do
        "$@"
        within 5 "${check[@]}" && return 0
        echo "$what had no effect (attempt $attempt)"
    done
    fail "$what had no effect in five attempts"
}

# gone WINDOW: true once the window is no longer shown.
gone() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"
}

# captured_messages: the number of messages delivered so far.
captured_messages() {
    [ -f "$capture" ] && wc -l <"$capture" || echo 0
}

# messages_arrived COUNT: true once at least COUNT messages were delivered.
messages_arrived() {
    [ "$(captured_messages)" -ge "$1" ]
}

# wait_for_messages COUNT SECONDS
wait_for_messages() {
    within "$2" messages_arrived "$1" || fail "only $(captured_messages) of $1 messages arrived in $2 s"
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

# close_window WINDOW: closes the window as a user does, with its close button, and waits until it
# is gone.
close_window() {
    with_retries "closing the window" gone "$1" -- press_close_button "$1"
}

# press_close_button WINDOW: the framework enables the title-bar buttons only while it counts the
# window as active, and on a loaded machine its view of the X focus can lag or stay wrong until the
# focus changes again (a click then only activates the window). So: make the window active, point
# at the button and click once it lights up under the pointer. If it never does, ask the window
# manager to close the window, which reaches the same close handler.
press_close_button() {
    ! gone "$1" || return 0
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true
    point_at "$1" "$CLOSE_X" "$CLOSE_Y"
    if within 4 close_button_lit "$1"; then
        xdotool click 1
    else
        echo "the close button stayed disabled; closing through the window manager"
        wmctrl -i -c "$1"
    fi
}

close_button_lit() {
    [ "$(pixel "$1" "$CLOSE_LIT_X" "$CLOSE_LIT_Y")" = "$CLOSE_LIT" ]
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

# press_key WINDOW KEY: gives the window the focus and presses a key there, unless it is gone.
press_key() {
    ! gone "$1" || return 0
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    xdotool key --clearmodifiers "$2"
}

# dismiss_box BOX: presses Return in a message box until it is gone.
dismiss_box() {
    with_retries "Return in the box" gone "$1" -- press_key "$1" Return
}

# program_path PATH: PATH as the program under test names it: under Wine, the Windows path of
# the file (Wine's drive Z: is the root of the file system).
program_path() {
    if [ "${ZENTRIX_UNDER_WINE:-0}" = 1 ]; then
        printf 'Z:%s\n' "${1//\//\\}"
    else
        printf '%s\n' "$1"
    fi
}

# update_button_is WINDOW red|green: the colour of the update button.
update_button_is() {
    local r g b
    read -r r g b < <(pixel "$1" "$UPDATE_X" "$UPDATE_Y")
    case $2 in
        red) [ "$r" -gt $((g + 40)) ] ;;
        green) [ "$g" -gt $((r + 40)) ] && [ "$g" -gt $((b + 40)) ] ;;
    esac
}

# progress_bar_full WINDOW: the right end of the progress bar is filled.
readonly BAR_END_X=$((CONTENT_X + PANEL_W - 130))
progress_bar_full() {
    [ "$(pixel "$1" "$BAR_END_X" "$UPDATE_Y")" != "255 255 255" ]
}

# choose_the_device WINDOW: opens the selector's menu (unless it is open) and clicks its last entry,
# once the menu has had time to see the pointer over it.
choose_the_device() {
    local menu
    shown "^menu$" || click "$1" "$SELECTOR_X" "$SELECTOR_Y"
    within 5 shown "^menu$" || return 0
    menu=$(find_window "^menu$")
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    point_at "$menu" 60 $((HEIGHT - 15))
    sleep 0.3
    xdotool click 1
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

# prepare_as_nobody: readies a run of the program as the user nobody (the test must run as root,
# and $work must be writable by all). The build, and the sanitizers' suppression files, may lie
# under a folder that user cannot enter (a clone in a private folder): everything the run reads
# travels with it as a copy in $work/bin. Sets as_nobody (the command that runs the rest as
# nobody), nobody_zentrix (the program's copy) and nobody_preload (the stand-in's).
prepare_as_nobody() {
    local lib var file copy
    [ "$(id -u)" -eq 0 ] || fail "this test needs root, to run the program as the user nobody"
    mkdir -m 755 "$work/bin"
    cp "$ZENTRIX" "$work/bin/"
    nobody_zentrix="$work/bin/$(basename "$ZENTRIX")"
    nobody_preload=""
    for lib in ${ZENTRIX_STANDIN//:/ }; do
        if [[ $lib == */* ]]; then
            cp "$lib" "$work/bin/"
            lib="$work/bin/$(basename "$lib")"
        fi
        nobody_preload+="${nobody_preload:+:}$lib"
    done
    for var in ASAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS UBSAN_OPTIONS; do
        if [[ ${!var:-} =~ (^|:)suppressions=([^:]+) ]]; then
            file=${BASH_REMATCH[2]}
            copy="$work/bin/${var%_OPTIONS}-$(basename "$file")"
            cp "$file" "$copy"
            export "$var=${!var/suppressions=$file/suppressions=$copy}"
        fi
    done
    chmod -R a+rX "$work/bin"
    as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    "${as_nobody[@]}" test -r "$nobody_zentrix" ||
        fail "the user nobody cannot reach $work (TMPDIR must lie in a folder others may enter)"
}
