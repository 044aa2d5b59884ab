#!/usr/bin/env bash
# The web page's rules (WebAssembly, run by node) answer a table of images as the desktop
# program's (native) do: a sound image, one cut short, foreign bytes inside a message and
# between two, a message too long for a MIDI port, and an empty one.
set -euo pipefail
: "${ZENTRIX_RULES_ANSWERS:?}" "${ZENTRIX_WEB_RULES:?}" "${ZENTRIX_IMAGE:?}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$ZENTRIX_IMAGE" "$work/sound.syx"
head -c -1 "$ZENTRIX_IMAGE" >"$work/truncated.syx"
# A note-on status byte inside the third message, and a stray data byte after the first.
python3 - "$ZENTRIX_IMAGE" "$work" <<'PY'
import sys
image = open(sys.argv[1], "rb").read()
third = image.index(b"\xf0", image.index(b"\xf0", image.index(b"\xf0") + 1) + 1)
open(sys.argv[2] + "/foreign-inside.syx", "wb").write(image[:third + 5] + b"\x90" + image[third + 6:])
first_end = image.index(b"\xf7") + 1
open(sys.argv[2] + "/foreign-between.syx", "wb").write(image[:first_end] + b"\x42" + image[first_end:])
open(sys.argv[2] + "/too-long.syx", "wb").write(image[:first_end] + b"\xf0" + b"\x01" * 8190 + b"\xf7" + image[first_end:])
PY
: >"$work/empty.syx"

images=("$work"/{sound,truncated,foreign-inside,foreign-between,too-long,empty}.syx)
"$ZENTRIX_RULES_ANSWERS" "${images[@]}" >"$work/native"
node "$(dirname "$0")/rules-answers.js" "$ZENTRIX_WEB_RULES" "${images[@]}" >"$work/web"

cat "$work/native"
if ! diff -u "$work/native" "$work/web"; then
    echo "FAIL: the web build's rules answer otherwise than the native build's" >&2
    exit 1
fi
# The table must show each kind of answer, or agreeing proves little.
grep -q $'^sound.syx\t-1\t\t1031\t' "$work/native" || { echo "FAIL: the sound image was not found sound" >&2; exit 1; }
[ "$(cut -f2 "$work/native" | grep -vc '^-1$')" -eq 5 ] || { echo "FAIL: not every faulty image was found faulty" >&2; exit 1; }
echo "PASS: native and WebAssembly rules agree on ${#images[@]} images"
