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

# run_case NAME ARGS...: the program unattended, with the virtual device's output captured.
run_case() {
    local name=$1 code=0
    shift
    "$ZENTRIX_RAWMIDI_CAPTURE" /dev/snd/midiC0D0 "/mnt/$name.raw" &
    local capture=$!
    sleep 1
    say "$name: Zentrix $*"
    timeout 600 xvfb-run -a "$ZENTRIX_WITH_WINDOW_MANAGER" "$ZENTRIX" "$@" || code=$?
    sleep 1
    kill "$capture"
    wait "$capture" || true
    echo "$code" >"/mnt/$name.code"
    say "$name: exit code $code, $(stat -c %s "/mnt/$name.raw") bytes captured"
}

run_case builtin --autoupdate --outputid "$virmidi"
run_case file --autoupdate --outputid "$virmidi" --file "$ZENTRIX_SMALL_IMAGE"
run_case through --autoupdate --outputid "$through"
