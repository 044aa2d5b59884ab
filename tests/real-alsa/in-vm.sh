#!/usr/bin/env bash
# Runs inside the VM (see run-in-vm.sh), with the kernel's sequencer, "Midi Through" and one
# virtual MIDI device loaded. Writes its findings to /mnt, the results share.
set -euo pipefail

export HOME=/tmp/home
mkdir -p "$HOME"
say() { echo "[$(cut -d' ' -f1 /proc/uptime) s] $*"; }

ls -l /dev/snd
timeout 60 "$ZENTRIX_LIST_OUTPUTS" | tee /mnt/outputs.txt
virmidi=$(grep -n -x "VirMIDI 0-0" /mnt/outputs.txt | cut -d: -f1)
through=$(grep -n "^Midi Through" /mnt/outputs.txt | head -n 1 | cut -d: -f1)
[ -n "$virmidi" ] && [ -n "$through" ] || { say "the framework does not list VirMIDI 0-0 and Midi Through"; exit 1; }
say "VirMIDI 0-0 is output $virmidi, Midi Through is output $through"

# run_case NAME PROGRAM ARGS...: the program unattended, with the virtual device's output captured.
run_case() {
    local name=$1 code=0
    shift
    "$ZENTRIX_RAWMIDI_CAPTURE" /dev/snd/midiC0D0 "/mnt/$name.raw" 2>"/mnt/$name.capture-log" &
    local capture=$!
    sleep 1
    say "$name: $*"
    timeout 900 xvfb-run -a "$ZENTRIX_WITH_WINDOW_MANAGER" "$@" >"/mnt/$name.log" 2>&1 || code=$?
    sleep 1
    kill "$capture"
    wait "$capture" || true
    echo "$code" >"/mnt/$name.code"
    say "$name: exit code $code, $(tail -n 1 "/mnt/$name.capture-log")"
    [ "$code" -eq 0 ] || grep -v "^ALSA lib" "/mnt/$name.log" | tail -n 20
}

run_case builtin "$ZENTRIX" --autoupdate --outputid "$virmidi"
run_case file "$ZENTRIX" --autoupdate --outputid "$virmidi" --file "$ZENTRIX_SMALL_IMAGE"
run_case through "$ZENTRIX" --autoupdate --outputid "$through"

# The Windows program under Wine, whose winmm reaches the same sequencer through Wine's ALSA
# driver and numbers the outputs its own way. The lister may end with Wine's crash at exit
# (see ListMidiOutputs.c); its list is whole before that.
if [ -n "${ZENTRIX_WINDOWS_EXE:-}" ]; then
    # Wine reads an executable whose sections are not page-aligned in the file (MinGW's are not)
    # with one unchecked pread per section, which the 9p share cuts short for a large one: the
    # program would start with half its code. From the VM's own tmpfs the reads are whole.
    mkdir -p /tmp/windows
    cp "$ZENTRIX_WINDOWS_EXE" "$ZENTRIX_WINDOWS_LIST_OUTPUTS" /tmp/windows/
    export ZENTRIX_WINDOWS_EXE="/tmp/windows/$(basename "$ZENTRIX_WINDOWS_EXE")"
    ZENTRIX_WINDOWS_LIST_OUTPUTS="/tmp/windows/$(basename "$ZENTRIX_WINDOWS_LIST_OUTPUTS")"
    export WINEDEBUG=err+all,fixme-all
    say "Wine: $(/usr/lib/wine/wine64 --version)"
    lister=0
    { ZENTRIX_WINDOWS_EXE="$ZENTRIX_WINDOWS_LIST_OUTPUTS" timeout 300 "$ZENTRIX_RUN_UNDER_WINE" >/tmp/wine-outputs.txt || lister=$?; } 2>/dev/null
    tr -d '\r' </tmp/wine-outputs.txt | tee /mnt/wine-outputs.txt
    say "the lister ended with exit code $lister (139: Wine's fault at exit)"
    wine_virmidi=$(grep -n "VirMIDI 0-0" /mnt/wine-outputs.txt | head -n 1 | cut -d: -f1)
    [ -n "$wine_virmidi" ] || { say "winmm does not list VirMIDI 0-0 under Wine"; exit 1; }
    say "under Wine, VirMIDI 0-0 is output $wine_virmidi"
    run_case wine-builtin "$ZENTRIX_RUN_UNDER_WINE" --autoupdate --outputid "$wine_virmidi"
    run_case wine-file "$ZENTRIX_RUN_UNDER_WINE" --autoupdate --outputid "$wine_virmidi" \
        --file "Z:${ZENTRIX_SMALL_IMAGE//\//\\}"
fi
