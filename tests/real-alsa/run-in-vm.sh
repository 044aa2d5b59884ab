#!/usr/bin/env bash
# The update through a real kernel ALSA sequencer. Boots Debian's own kernel under QEMU (software
# emulation: no KVM is assumed) with the
# host's root file system shared read-only over virtio-9p (a RAM overlay on top inside the VM)
# and a tiny initramfs of busybox and the needed modules; inside, it loads snd-seq, snd-seq-dummy
# ("Midi Through") and snd-virmidi, and a USB MIDI pedal on a virtual USB bus (dummy_hcd and a
# configfs gadget with the MIDI function, driven by snd-usb-audio as a real pedal is); captures
# what comes out of each device's rawmidi node while the built program runs unattended, pulls
# each device out during an update, attaches the pedal after the program has started, and powers
# off; the Windows program too, under Wine, when
# ZENTRIX_WINDOWS_EXE names it; and the web page in Chromium, when ZENTRIX_WEB_PAGE names it.
# The captures are judged here with the capture checker.
# Every step has a time limit; a VM that cannot boot fails the test.
set -euo pipefail
: "${ZENTRIX:?}" "${ZENTRIX_CHECK:?}" "${ZENTRIX_IMAGE:?}" "${ZENTRIX_LIST_OUTPUTS:?}" \
  "${ZENTRIX_OPEN_LISTED_OUTPUT:?}" "${ZENTRIX_UPDATE_AFTER_COMMAND:?}" "${ZENTRIX_RAWMIDI_CAPTURE:?}" "${ZENTRIX_SOURCE_DIR:?}" "${ZENTRIX_RULES_ANSWERS:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }
started=$SECONDS

# Debian's kernel, unpacked rather than installed (no initrd is built on the host).
cache=${ZENTRIX_KERNEL_CACHE:-/var/cache/zentrix-real-alsa}
package=$(apt-cache depends linux-image-amd64 | sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -n 1)
[ -n "$package" ] || fail "cannot tell which kernel package linux-image-amd64 stands for"
mkdir -p "$cache"
if ! ls "$cache/${package}"_*.deb >/dev/null 2>&1; then
    (cd "$cache" && apt-get download "$package" >/dev/null 2>&1) || fail "cannot download $package"
fi
kernel_root="$cache/$package"
if [ ! -d "$kernel_root/lib/modules" ]; then
    rm -rf "$kernel_root"
    dpkg -x "$(ls "$cache/${package}"_*.deb | head -n 1)" "$kernel_root"
fi
version=$(ls "$kernel_root/lib/modules")
/usr/sbin/depmod -b "$kernel_root" "$version"

# A fresh work folder beside the kernel, outside /tmp: the VM gets its own /tmp, /var/tmp and
# /run, and the build may lie in one of them. Everything the VM runs is copied there.
work="$cache/work"
rm -rf "$work"
mkdir -p "$work/initramfs"/{bin,modules,proc,sys,dev,host,rw,newroot} "$work/results" "$work/bin"
cp /bin/busybox "$work/initramfs/bin/busybox"
cp "$ZENTRIX" "$ZENTRIX_LIST_OUTPUTS" "$ZENTRIX_OPEN_LISTED_OUTPUT" "$ZENTRIX_UPDATE_AFTER_COMMAND" "$ZENTRIX_RAWMIDI_CAPTURE" \
   "$ZENTRIX_SOURCE_DIR/tests/real-alsa/in-vm.sh" "$ZENTRIX_SOURCE_DIR/scripts/with-window-manager" \
   "$ZENTRIX_SOURCE_DIR/scripts/within.sh" "$work/bin/"

# The modules and their dependencies, in load order.
: >"$work/initramfs/modules.order"
# After the virtual card (card 0): the USB pedal, a gadget on the virtual USB bus that the same
# kernel drives as a host with snd-usb-audio, and snd-seq-midi, which gives its card a port.
for module in virtio_pci 9pnet_virtio 9p overlay snd-seq snd-seq-dummy snd-virmidi \
              snd-seq-midi dummy_hcd libcomposite usb_f_midi snd-usb-audio; do
    /usr/sbin/modprobe -d "$kernel_root" -S "$version" --show-depends "$module" | while read -r kind path rest; do
        [ "$kind" = insmod ] || continue
        name=$(basename "$path")
        if ! grep -q "^$name" "$work/initramfs/modules.order"; then
            cp "$path" "$work/initramfs/modules/"
            echo "$name${rest:+ $rest}" >>"$work/initramfs/modules.order"
        fi
    done
done
sed -i 's/^snd-virmidi.ko$/snd-virmidi.ko midi_devs=1/' "$work/initramfs/modules.order"

cat >"$work/initramfs/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
echo "zentrix-vm: booted after $(cut -d' ' -f1 /proc/uptime) s"
while read -r module params; do
    insmod "/modules/$module" $params || echo "zentrix-vm: cannot load $module"
done </modules.order
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=262144 hostroot /host
mount -t tmpfs -o size=1g tmpfs /rw
mkdir -p /rw/upper /rw/work
mount -t overlay overlay -o lowerdir=/host,upperdir=/rw/upper,workdir=/rw/work /newroot
for dir in proc sys dev; do mount --bind /$dir /newroot/$dir; done
for dir in tmp run var/tmp; do mount -t tmpfs tmpfs /newroot/$dir; done
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 results /newroot/mnt
echo "zentrix-vm: running the test after $(cut -d' ' -f1 /proc/uptime) s"
cut -d' ' -f1 /proc/uptime >/newroot/mnt/boot-seconds
chroot /newroot /bin/bash /mnt/run.sh >/newroot/mnt/vm.log 2>&1
echo $? >/newroot/mnt/exit-code
sync
echo "zentrix-vm: done after $(cut -d' ' -f1 /proc/uptime) s"
poweroff -f
INIT
chmod +x "$work/initramfs/init"
(cd "$work/initramfs" && find . | cpio -o -H newc --quiet | gzip -1 >"$work/initramfs.gz")

bin="$work/bin"
head -c 329 "$ZENTRIX_IMAGE" >"$work/small.syx"   # the first three messages of the built-in image
# Messages as long as an image may hold (2048 bytes), and one that no MIDI port takes whole.
python3 - "$work" <<'PY'
import sys
def message(length):
    return b"\xf0" + bytes(i % 128 for i in range(length - 2)) + b"\xf7"
open(sys.argv[1] + "/longest.syx", "wb").write(message(2048) * 3)
open(sys.argv[1] + "/too-long.syx", "wb").write(message(8192))
PY
cp "$ZENTRIX_IMAGE" "$work/builtin.syx"            # for amidi

# The Windows program, its output lister and a Wine prefix made here (Wine's first start in a
# prefix is slow, and slower still under emulation); the VM writes to it through its overlay.
wine_cases=() wine_exports=()
if [ -n "${ZENTRIX_WINDOWS_EXE:-}" ]; then
    : "${ZENTRIX_WINDOWS_LIST_OUTPUTS:?}"
    cp "$ZENTRIX_WINDOWS_EXE" "$ZENTRIX_WINDOWS_LIST_OUTPUTS" "$ZENTRIX_SOURCE_DIR/tests/windows/run-under-wine" "$bin/"
    WINEPREFIX="$work/wine-prefix" bash "$ZENTRIX_SOURCE_DIR/tests/windows/make-wine-prefix.sh"
    wine_exports=(
        "export ZENTRIX_WINDOWS_EXE='$bin/$(basename "$ZENTRIX_WINDOWS_EXE")' WINEPREFIX='$work/wine-prefix'"
        "export ZENTRIX_WINDOWS_LIST_OUTPUTS='$bin/$(basename "$ZENTRIX_WINDOWS_LIST_OUTPUTS")' ZENTRIX_RUN_UNDER_WINE='$bin/run-under-wine'")
    wine_cases=(wine-builtin wine-file)
fi

# The web page and its driver, when the test was given the page.
web_exports=() web_cases=()
if [ -n "${ZENTRIX_WEB_PAGE:-}" ]; then
    cp "$ZENTRIX_WEB_PAGE" "$bin/zentrix.html"
    cp "$ZENTRIX_SOURCE_DIR/tests/web/page.py" "$bin/web-page.py"
    web_exports=("export ZENTRIX_WEB_PAGE='$bin/zentrix.html' ZENTRIX_WEB_TEST='$bin/web-page.py'")
    web_cases=(web)
fi

# The script the VM runs, with the paths of this build.
printf '%s\n' \
    "export ZENTRIX='$bin/$(basename "$ZENTRIX")' ZENTRIX_LIST_OUTPUTS='$bin/$(basename "$ZENTRIX_LIST_OUTPUTS")'" \
    "export ZENTRIX_RAWMIDI_CAPTURE='$bin/$(basename "$ZENTRIX_RAWMIDI_CAPTURE")'" \
    "export ZENTRIX_OPEN_LISTED_OUTPUT='$bin/$(basename "$ZENTRIX_OPEN_LISTED_OUTPUT")'" \
    "export ZENTRIX_UPDATE_AFTER_COMMAND='$bin/$(basename "$ZENTRIX_UPDATE_AFTER_COMMAND")'" \
    "export ZENTRIX_LONGEST_IMAGE='$work/longest.syx' ZENTRIX_TOO_LONG_IMAGE='$work/too-long.syx'" \
    "export ZENTRIX_WITH_WINDOW_MANAGER='$bin/with-window-manager' ZENTRIX_SMALL_IMAGE='$work/small.syx'" \
    "export ZENTRIX_IMAGE='$work/builtin.syx'" \
    "${wine_exports[@]}" "${web_exports[@]}" \
    "exec bash '$bin/in-vm.sh'" >"$work/results/run.sh"

echo "booting $package under QEMU"
boot_started=$SECONDS
# SMAP off: QEMU 7.2's emulation faults on the user-mode return of Wine's system calls with it.
timeout 1500 qemu-system-x86_64 -machine q35,accel=tcg -cpu max,-smap -m 2048 -smp 2 \
    -nographic -no-reboot -serial "file:$work/console.log" -monitor none \
    -kernel "$kernel_root/boot/vmlinuz-$version" -initrd "$work/initramfs.gz" \
    -append "console=ttyS0 panic=-1 quiet" \
    -virtfs "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap" \
    -virtfs "local,path=$work/results,mount_tag=results,security_model=none" \
    </dev/null >"$work/qemu.log" 2>&1 || true

results="$work/results"
if [ ! -f "$results/exit-code" ]; then
    tail -n 40 "$work/console.log" "$work/qemu.log" 2>/dev/null || true
    fail "the VM did not boot or did not finish its test"
fi
sed 's/^/vm: /' "$results/vm.log"
[ "$(cat "$results/exit-code")" -eq 0 ] || fail "the test inside the VM failed"

echo "figures: boot $(cat "$results/boot-seconds") s of guest uptime; VM run $((SECONDS - boot_started)) s; whole test $((SECONDS - started)) s"
echo "outputs listed by the framework: $(paste -sd ',' "$results/outputs.txt")"

# zentrix --list without a display: the framework's outputs, numbered as --outputid takes them.
[ "$(cat "$results/zentrix-list.code")" -eq 0 ] || fail "zentrix --list ended with exit code $(cat "$results/zentrix-list.code")"
echo "zentrix --list: $(paste -sd ',' "$results/zentrix-list.txt")"
head -n 2 "$results/zentrix-list.txt" | diff - <(printf '1 Midi Through Port-0\n2 VirMIDI 0-0\n') \
    || fail "zentrix --list does not begin with Midi Through Port-0 and VirMIDI 0-0"
awk '{ print NR " " $0 }' "$results/outputs.txt" | diff - "$results/zentrix-list.txt" \
    || fail "zentrix --list differs from the framework's list"

for case in builtin usb amidi file through replug attach longest reopen "${wine_cases[@]}" "${web_cases[@]}"; do
    [ "$(cat "$results/$case.code")" -eq 0 ] || fail "the $case run ended with exit code $(cat "$results/$case.code")"
done

for case in builtin usb amidi "${web_cases[@]}"; do
    echo "$case: $(stat -c %s "$results/$case.raw") bytes captured of $(stat -c %s "$ZENTRIX_IMAGE")"
    "$ZENTRIX_CHECK" --raw --capture "$results/$case.raw" --image "$ZENTRIX_IMAGE" --pedal
done
[ "$(grep -v '^ALSA lib' "$results/builtin.log" | grep -v '^JUCE v' | tail -n 1)" = "Update completed" ] \
    || fail "the run without a display did not end with its final status"

# The device pulled out during the update: the update fails (exit code 1) within seconds, and
# the device got whole messages of the image from its start.
for case in usb-unplug virmidi-unbind; do
    [ "$(cat "$results/$case.code")" -eq 1 ] || fail "the $case run ended with exit code $(cat "$results/$case.code"), not 1"
    echo "figures: $case: $(cat "$results/$case.figures")"
    "$ZENTRIX_CHECK" --raw --prefix --capture "$results/$case.raw" --image "$ZENTRIX_IMAGE"
done
echo "file: $(stat -c %s "$results/file.raw") bytes captured of $(stat -c %s "$work/small.syx")"
"$ZENTRIX_CHECK" --raw --capture "$results/file.raw" --image "$work/small.syx"
# The pedal chosen, then detached from the bus and attached again before the update started: it
# came back as the same card and client, and the update reached it whole.
sed 's/^/replug: /' "$results/replug.log"
echo "replug: $(stat -c %s "$results/replug.raw") bytes captured of $(stat -c %s "$work/small.syx")"
"$ZENTRIX_CHECK" --raw --capture "$results/replug.raw" --image "$work/small.syx"
# The pedal attached after the program had started: the session's listeners were told that the
# list changed; chosen by a part of its name, it is an entry appended after those listed at
# start-up, and the update reached it whole.
sed 's/^/attach: /' "$results/attach.log"
grep -q "^the listeners heard of [1-9][0-9]* changes of the list$" "$results/attach.log" \
    || fail "the session's listeners were not told that the pedal was attached"
chosen=$(sed -n 's/^chose output \([0-9]*\) (Vantorel MIDI 1) by the name "[^"]*"; \([0-9]*\) listed at start-up$/\1 \2/p' "$results/attach.log")
[ -n "$chosen" ] || fail "the pedal attached after the start was not chosen by its name"
read -r attached_id start_up_count <<<"$chosen"
[ "$attached_id" -gt "$start_up_count" ] \
    || fail "the pedal attached after the start was output $attached_id, one of the $start_up_count listed at start-up"
echo "attach: $(stat -c %s "$results/attach.raw") bytes captured of $(stat -c %s "$work/small.syx")"
"$ZENTRIX_CHECK" --raw --capture "$results/attach.raw" --image "$work/small.syx"
# Messages of the longest length an image may hold arrive whole; a longer one is refused before
# anything is sent. What the kernel does with such a message when it is sent anyway, for the figures.
echo "longest: $(stat -c %s "$results/longest.raw") bytes captured of $(stat -c %s "$work/longest.syx")"
"$ZENTRIX_CHECK" --raw --capture "$results/longest.raw" --image "$work/longest.syx"
[ "$(cat "$results/too-long.code")" -eq 2 ] || fail "the image with a message of 8192 bytes ended with exit code $(cat "$results/too-long.code"), not 2"
[ ! -s "$results/too-long.raw" ] || fail "$(stat -c %s "$results/too-long.raw") bytes of an image with a message of 8192 bytes reached the pedal"
grep -v "^ALSA lib" "$results/too-long.log" | sed 's/^/too-long: /'
echo "figures: a message of 8192 bytes sent anyway, by open-listed-output: $(stat -c %s "$results/too-long-anyway.raw") bytes reached the pedal; the kernel said: $(paste -sd ';' "$results/too-long-anyway.kernel")"
# The output listed at start-up, opened after another device had gone: its own device got the image.
sed 's/^/reopen: /' "$results/reopen.log"
grep -q "^listed after the change: VirMIDI 0-0" "$results/reopen.log" || fail "Midi Through was not removed before the output was opened"
"$ZENTRIX_CHECK" --raw --capture "$results/reopen.raw" --image "$work/small.syx"
[ ! -s "$results/through.raw" ] || fail "$(stat -c %s "$results/through.raw") bytes reached the virtual device when Midi Through was chosen"
echo "through: nothing reached the virtual device"

# The pacing as the device saw it: the bytes' span against the mandated minimum, the pauses after
# each of the image's messages but the last, as the shared rules count them (normal mode in
# column 5, fast mode in column 6).
minimum_of() {
    "$ZENTRIX_RULES_ANSWERS" "$ZENTRIX_IMAGE" | cut -f "$1"
}
fast_minimum=$(minimum_of 6) normal_minimum=$(minimum_of 5)
span_of() {
    sed -n 's/.*from the first read to the last \([0-9]*\) ms$/\1/p' "$results/$1.capture-log"
}
for case in builtin usb amidi "${wine_cases[@]}"; do
    span=$(span_of "$case")
    echo "figures: $case: the image's bytes arrived over $span ms, $(awk -v s="$span" -v m="$fast_minimum" 'BEGIN { printf "%.3f", s / m }') times the mandated minimum"
done
# The page paces as the window does (normal mode): length / 3 + 10 ms after each message.
if [ ${#web_cases[@]} -gt 0 ]; then
    grep -E "^(selector usable|the update took)" "$results/web.log" | sed 's/^/figures: web: /'
    echo "figures: web: the image's bytes arrived over $(span_of web) ms, $(awk -v s="$(span_of web)" -v m="$normal_minimum" 'BEGIN { printf "%.3f", s / m }') times the mandated minimum of normal mode ($normal_minimum ms)"
    # The raw capture has no times per message; its span must at least hold the pauses.
    [ "$(span_of web)" -ge "$normal_minimum" ] || fail "the page's messages arrived faster than their pauses allow"
fi
echo "figures: side by side through the USB pedal, fast mode: Zentrix $(span_of usb) ms, amidi $(span_of amidi) ms, span ratio Zentrix/amidi $(awk -v z="$(span_of usb)" -v a="$(span_of amidi)" 'BEGIN { printf "%.3f", z / a }')"

if [ ${#wine_cases[@]} -gt 0 ]; then
    echo "outputs listed by winmm under Wine: $(paste -sd ',' "$results/wine-outputs.txt")"
    echo "wine-builtin: $(stat -c %s "$results/wine-builtin.raw") bytes captured of $(stat -c %s "$ZENTRIX_IMAGE")"
    "$ZENTRIX_CHECK" --raw --capture "$results/wine-builtin.raw" --image "$ZENTRIX_IMAGE" --pedal
    echo "wine-file: $(stat -c %s "$results/wine-file.raw") bytes captured of $(stat -c %s "$work/small.syx")"
    "$ZENTRIX_CHECK" --raw --capture "$results/wine-file.raw" --image "$work/small.syx"
fi
