#!/usr/bin/env bash
# Runs inside the VM (see run-in-vm.sh), with the kernel's sequencer, "Midi Through" and one
# virtual MIDI device loaded. Writes its findings to /mnt, the results share.
set -euo pipefail

export HOME=/tmp/home
mkdir -p "$HOME"
say() { echo "[$(cut -d' ' -f1 /proc/uptime) s] $*"; }

# The USB pedal: a gadget with the MIDI function and the product string "Vantorel", bound to the
# virtual bus; the host side of the same kernel enumerates it with snd-usb-audio.
pedal=/sys/kernel/config/usb_gadget/pedal
pedal_listed() {
    timeout 60 "$ZENTRIX_LIST_OUTPUTS" | grep -q -x "Vantorel MIDI 1"
}
mount -t configfs configfs /sys/kernel/config
mkdir -p "$pedal/strings/0x409" "$pedal/functions/midi.usb0" "$pedal/configs/c.1"
echo 0x1d6b >"$pedal/idVendor"      # Linux Foundation
echo 0x0104 >"$pedal/idProduct"     # multifunction composite gadget
echo Brannic >"$pedal/strings/0x409/manufacturer"
echo Vantorel >"$pedal/strings/0x409/product"
ln -s "$pedal/functions/midi.usb0" "$pedal/configs/c.1/"
echo dummy_udc.0 >"$pedal/UDC"
for _ in $(seq 60); do pedal_listed && break; sleep 1; done

ls -l /dev/snd
cat /proc/asound/cards
timeout 60 "$ZENTRIX_LIST_OUTPUTS" | tee /mnt/outputs.txt
# The program's own list, without a display: the ids --outputid takes.
code=0
env -u DISPLAY timeout 60 "$ZENTRIX" --list >/mnt/zentrix-list.txt 2>/mnt/zentrix-list.log || code=$?
echo "$code" >/mnt/zentrix-list.code
virmidi=$(grep -n -x "VirMIDI 0-0" /mnt/outputs.txt | cut -d: -f1)
through=$(grep -n "^Midi Through" /mnt/outputs.txt | head -n 1 | cut -d: -f1)
usb=$(grep -n -x "Vantorel MIDI 1" /mnt/outputs.txt | cut -d: -f1)
[ -n "$virmidi" ] && [ -n "$through" ] && [ -n "$usb" ] || { say "the framework does not list VirMIDI 0-0, Midi Through and Vantorel MIDI 1"; exit 1; }
# What the pedal receives comes out of the gadget's own card.
gadget_card=$(sed -n 's/^ *\([0-9]*\) \[.*f_midi.*/\1/p' /proc/asound/cards | head -n 1)
[ -n "$gadget_card" ] || { say "the gadget has no sound card"; exit 1; }
say "VirMIDI 0-0 is output $virmidi, Midi Through is output $through, Vantorel MIDI 1 is output $usb; the pedal's card is $gadget_card"

uptime_s() {
    cut -d' ' -f1 /proc/uptime
}

# run_case NAME NODE PROGRAM ARGS...: the program unattended, with what comes out of the rawmidi
# NODE captured; on a virtual display, or with HEADLESS=1 without one. With UNPLUG_AFTER (bytes)
# and UNPLUG (a command) set, the command pulls the device out once that many bytes have arrived.
run_case() {
    local name=$1 node=$2 code=0 program unplugged_at
    shift 2
    "$ZENTRIX_RAWMIDI_CAPTURE" "$node" "/mnt/$name.raw" 2>"/mnt/$name.capture-log" &
    local capture=$!
    sleep 1
    say "$name: $*"
    if [ "${HEADLESS:-0}" = 1 ]; then
        env -u DISPLAY timeout 900 "$@" >"/mnt/$name.log" 2>&1 &
    else
        timeout 900 xvfb-run -a "$ZENTRIX_WITH_WINDOW_MANAGER" "$@" >"/mnt/$name.log" 2>&1 &
    fi
    program=$!
    if [ -n "${UNPLUG:-}" ]; then
        while [ "$(stat -c %s "/mnt/$name.raw")" -lt "$UNPLUG_AFTER" ] && kill -0 "$program" 2>/dev/null; do
            sleep 0.02
        done
        unplugged_at=$(uptime_s)
        say "$name: $(stat -c %s "/mnt/$name.raw") bytes arrived; pulling the device out: $UNPLUG"
        eval "$UNPLUG"
    fi
    wait "$program" || code=$?
    if [ -n "${UNPLUG:-}" ]; then
        echo "ended $(awk -v a="$unplugged_at" -v b="$(uptime_s)" 'BEGIN { printf "%.2f", b - a }') s after the unplug;" \
             "$(stat -c %s "/mnt/$name.raw") bytes reached the device" >"/mnt/$name.figures"
    fi
    sleep 1
    kill "$capture" 2>/dev/null || true
    wait "$capture" || true
    echo "$code" >"/mnt/$name.code"
    say "$name: exit code $code, $(tail -n 1 "/mnt/$name.capture-log")"
    [ "$code" -eq 0 ] || grep -v "^ALSA lib" "/mnt/$name.log" | tail -n 20
}

virmidi_node=/dev/snd/midiC0D0 pedal_node=/dev/snd/midiC${gadget_card}D0
# The built-in image without a display; the other cases have one.
HEADLESS=1 run_case builtin "$virmidi_node" "$ZENTRIX" --autoupdate --outputid "$virmidi"
run_case usb "$pedal_node" "$ZENTRIX" --autoupdate --outputid "$usb"
# The same image to the same pedal by amidi, 15 ms after each message, in the same boot: the
# pace a plain tool keeps, to set the program's against.
usb_card=$(sed -n 's/^ *\([0-9]*\) \[.*\]: USB-Audio - Vantorel.*/\1/p' /proc/asound/cards | head -n 1)
[ -n "$usb_card" ] || { say "the pedal has no USB-Audio card"; exit 1; }
HEADLESS=1 run_case amidi "$pedal_node" amidi -p "hw:$usb_card,0" -s "$ZENTRIX_IMAGE" -i 15
# The web page in Chromium, its Web MIDI through the same sequencer to the same pedal. Chromium
# lists a card's ports only once udev has marked the card initialised in its database; no udev
# runs here, so the mark is written as udev's sound rules would have written it.
if [ -n "${ZENTRIX_WEB_PAGE:-}" ]; then
    busybox ip link set lo up     # chromium-driver listens on the loopback interface
    mkdir -p /run/udev/data
    for card in /sys/class/sound/card*; do
        echo "E:SOUND_INITIALIZED=1" >"/run/udev/data/+sound:${card##*/}"
    done
    HEADLESS=1 run_case web "$pedal_node" env ZENTRIX_WEB_OUTPUT="Vantorel MIDI 1" ZENTRIX_ARTEFACTS=/tmp/web \
        /usr/bin/python3 "$ZENTRIX_WEB_TEST" real-sequencer
    grep -v "^chromium: INFO" /mnt/web.log | tail -n 5
fi
run_case file "$virmidi_node" "$ZENTRIX" --autoupdate --outputid "$virmidi" --file "$ZENTRIX_SMALL_IMAGE"
run_case through "$virmidi_node" "$ZENTRIX" --autoupdate --outputid "$through"

# Messages as long as an image may hold, to the USB pedal, arrive whole; a longer one is refused
# before anything is sent, and the same message sent anyway (by a tool that has no such rule) shows
# what the kernel does with it.
HEADLESS=1 run_case longest "$pedal_node" "$ZENTRIX" --autoupdate --outputid "$usb" --file "$ZENTRIX_LONGEST_IMAGE"
HEADLESS=1 run_case too-long "$pedal_node" "$ZENTRIX" --autoupdate --outputid "$usb" --file "$ZENTRIX_TOO_LONG_IMAGE"
dmesg -c >/dev/null
HEADLESS=1 run_case too-long-anyway "$pedal_node" "$ZENTRIX_OPEN_LISTED_OUTPUT" "$usb" "$ZENTRIX_TOO_LONG_IMAGE" true
{ dmesg | grep -i "midi" || echo "nothing"; } >/mnt/too-long-anyway.kernel

# update_after_command NAME OUTPUT COMMAND: update-after-command with the small image, where
# COMMAND attaches the pedal to the bus and then runs "bash /tmp/capture-pedal.sh NAME": the
# gadget's own card comes back with it, maybe under another number, so what the pedal receives is
# captured from its node of then on.
cat >/tmp/capture-pedal.sh <<CAPTURE
set -e
card=
for _ in \$(seq 50); do
    card=\$(sed -n 's/^ *\([0-9]*\) \[.*f_midi.*/\1/p' /proc/asound/cards | head -n 1)
    [ -n "\$card" ] && break
    sleep 0.1
done
echo "attached; the pedal's card is \$card"
"$ZENTRIX_RAWMIDI_CAPTURE" /dev/snd/midiC\${card}D0 /mnt/\$1.raw 2>/mnt/\$1.capture-log &
echo \$! >/tmp/\$1-capture.pid
sleep 1
CAPTURE
update_after_command() {
    local name=$1 output=$2 command=$3 code=0
    timeout 600 "$ZENTRIX_UPDATE_AFTER_COMMAND" "$output" "$ZENTRIX_SMALL_IMAGE" "$command" >"/mnt/$name.log" 2>&1 || code=$?
    sleep 1
    kill "$(cat "/tmp/$name-capture.pid")" 2>/dev/null || true
    echo "$code" >"/mnt/$name.code"
    say "$name: exit code $code, $(tail -n 1 "/mnt/$name.capture-log" 2>/dev/null)"
    : >>"/mnt/$name.raw"
}

# The pedal chosen first, then detached from the bus and attached again (as the help's steps have
# a user do after starting Zentrix), then updated.
cat >/tmp/replug.sh <<REPLUG
set -e
echo "" >"$pedal/UDC"
sleep 1
echo dummy_udc.0 >"$pedal/UDC"
for _ in \$(seq 60); do timeout 60 "$ZENTRIX_LIST_OUTPUTS" | grep -q -x "Vantorel MIDI 1" && break; sleep 1; done
bash /tmp/capture-pedal.sh replug
REPLUG
say "replug: choosing output $usb, re-plugging the pedal, then updating"
update_after_command replug "$usb" "bash /tmp/replug.sh"

# The pedal attached only after Zentrix has started, so that its list lacks it: the pedal is
# listed at the end, chosen by a part of its name typed in another letter case, then updated.
echo "" >"$pedal/UDC"
for _ in $(seq 60); do pedal_listed || break; sleep 1; done
say "attach: the pedal detached; attaching it after Zentrix has started, then choosing it as \"vantorel\""
update_after_command attach vantorel "echo dummy_udc.0 >$pedal/UDC && bash /tmp/capture-pedal.sh attach"
gadget_card=$(sed -n 's/^ *\([0-9]*\) \[.*f_midi.*/\1/p' /proc/asound/cards | head -n 1)
pedal_node=/dev/snd/midiC${gadget_card}D0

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
    run_case wine-builtin "$virmidi_node" "$ZENTRIX_RUN_UNDER_WINE" --autoupdate --outputid "$wine_virmidi"
    run_case wine-file "$virmidi_node" "$ZENTRIX_RUN_UNDER_WINE" --autoupdate --outputid "$wine_virmidi" \
        --file "Z:${ZENTRIX_SMALL_IMAGE//\//\\}"
fi

# The device chosen at start-up is the one opened, by the identifier it was listed under, even
# when another device has gone in between: with Midi Through removed, VirMIDI 0-0 stands where
# Midi Through stood, and the gadget's own port where VirMIDI 0-0 stood. Then the ids as they
# are now.
HEADLESS=1 run_case reopen "$virmidi_node" "$ZENTRIX_OPEN_LISTED_OUTPUT" "$virmidi" "$ZENTRIX_SMALL_IMAGE" \
    "/usr/sbin/rmmod snd_seq_dummy"
timeout 60 "$ZENTRIX_LIST_OUTPUTS" >/mnt/outputs-after-reopen.txt
virmidi=$(grep -n -x "VirMIDI 0-0" /mnt/outputs-after-reopen.txt | cut -d: -f1)
usb=$(grep -n -x "Vantorel MIDI 1" /mnt/outputs-after-reopen.txt | cut -d: -f1)
say "after the removal, VirMIDI 0-0 is output $virmidi and Vantorel MIDI 1 is output $usb"

# Each device pulled out after about a third of the built-in image (164658 bytes): the USB pedal
# detached from its bus, as an unplugged cable is, and the virtual card unbound from its driver.
# Last, as neither comes back.
UNPLUG_AFTER=55000 UNPLUG='echo "" >"$pedal/UDC"' \
    run_case usb-unplug "$pedal_node" "$ZENTRIX" --autoupdate --outputid "$usb"
UNPLUG_AFTER=55000 UNPLUG='echo snd_virmidi.0 >/sys/bus/platform/drivers/snd_virmidi/unbind' \
    run_case virmidi-unbind "$virmidi_node" "$ZENTRIX" --autoupdate --outputid "$virmidi"
