#!/usr/bin/env bash
# What only the Windows program meets, under Wine with the ALSA stand-in: --file as a Windows
# path (a drive letter and backslashes, relative to the working folder, with a blank, quoted or
# not) for an unattended update of a small image; and the end of a process that has listed MIDI
# devices, which Wine 8.0 turns into a crash for a plain program (ListMidiOutputs.c) but not for
# Zentrix; the timer opt-out of the upload; --version without a display.
source "$(dirname "$0")/../e2e/lib.sh"

# The first three messages of the built-in image.
head -c 329 "$ZENTRIX_IMAGE" >"$work/small.syx"
mkdir -p "$work/images" "$work/my images"
cp "$work/small.syx" "$work/images/small.syx"
cp "$work/small.syx" "$work/my images/small.syx"

# unattended_file_update NAME PATH...: the small image, named by PATH, reaches the device whole.
unattended_file_update() {
    local name=$1
    shift
    rm -f "$capture"
    start_zentrix "Vantorel MIDI 1" --autoupdate --outputid 1 --file "$@"
    expect_exit 60
    "$ZENTRIX_CHECK" --capture "$capture" --image "$work/small.syx" --mode normal || fail "$name: the capture is not the image"
}

unattended_file_update "drive letter and backslashes" "$(program_path "$work/small.syx")"
(cd "$work" && unattended_file_update "relative with a backslash" 'images\small.syx')
# A folder name with a blank, typed without quotation marks at a Windows prompt: everything
# after --file is the path. (Wine quotes an argument holding a blank; two arguments are not.)
my_images=$(program_path "$work/my images")
unattended_file_update "a blank in the path" "${my_images% *}" "images\small.syx"
# The same path in quotation marks, as one argument: the path without them.
unattended_file_update "a quoted path with a blank" "$my_images\small.syx"

# The upload asks Windows to keep its timer resolution while it runs (SetProcessInformation,
# class 4: ProcessPowerThrottling, 12 bytes), found at run time; Wine 8.0 refuses the class, as a
# Windows before 10 1709 would, and the update goes on at its pace (here the small image; the
# whole one in autoupdate.sh, which makes the same call). Wine traces the one call.
/usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d 'kernel32.SetProcessInformation' /f >/dev/null 2>&1
WINEDEBUG=+relay unattended_file_update "timer opt-out" "$(program_path "$work/small.syx")"
/usr/lib/wine/wine64 reg delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f >/dev/null 2>&1
calls=$(grep -E "(Call|Ret) +KERNEL32\.SetProcessInformation" "$errors" | sed 's/^[0-9a-f]*://; s/ ret=[0-9a-f]*$//')
: >"$errors"    # the rest of the trace
echo "timer opt-out under Wine: $(echo "$calls" | paste -sd ';')"
grep -q "^Call KERNEL32.SetProcessInformation(ffffffffffffffff,00000004,[0-9a-f]*,0000000c)$" <<<"$calls" ||
    fail "the upload did not ask to keep the timer resolution: $calls"
# Taken, it is given back at the end of the upload; refused, there is nothing to give back.
if grep -q "retval=00000000" <<<"$calls"; then expected=2; else expected=4; fi
[ "$(wc -l <<<"$calls")" -eq "$expected" ] || fail "the calls do not match the answer: $calls"

# --version without a display, as from a service or a console without a desktop.
(unset DISPLAY; expect_version_line)

# The reproduction of Wine's fault, beside the program: both list the MIDI devices and end.
: "${ZENTRIX_WINDOWS_LIST_OUTPUTS:?}"
code=0
listed=$(ZENTRIX_VMIDI_OUTPUTS="Vantorel MIDI 1" LD_PRELOAD="$ZENTRIX_STANDIN" ZENTRIX_WINDOWS_EXE="$ZENTRIX_WINDOWS_LIST_OUTPUTS" \
    "$(dirname "$0")/run-under-wine" 2>/dev/null) || code=$?
[ "$(echo "$listed" | tr -d '\r')" = "Vantorel MIDI 1" ] || fail "winmm lists: $listed"
echo "Wine's fault: a program that listed one MIDI output and returned 0 ended with exit code $code under this Wine"
echo "PASS: the image named by Windows paths arrived whole; Zentrix ended with exit code 0 after listing MIDI devices"
