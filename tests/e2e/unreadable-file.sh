#!/usr/bin/env bash
# A firmware file the user may not read: run as an unprivileged user (root reads anything), the
# program says the file could not be used and starts with the built-in image.
source "$(dirname "$0")/lib.sh"

[ "$(id -u)" -eq 0 ] || fail "this test needs root, to run the program as the user nobody"

chmod 1777 "$work"
printf '\xF0\x01\x02\xF7' >"$work/secret.syx"
chmod 000 "$work/secret.syx"
cp "${XAUTHORITY:?}" "$work/xauthority"
chmod 644 "$work/xauthority"

# The build, and the sanitizers' suppression files, may lie under a folder that user cannot enter
# (a clone in a private folder): everything the run reads travels with it as a copy.
mkdir -m 755 "$work/bin"
cp "$ZENTRIX" "$work/bin/"
preload=""
for lib in ${ZENTRIX_STANDIN//:/ }; do
    if [[ $lib == */* ]]; then
        cp "$lib" "$work/bin/"
        lib="$work/bin/$(basename "$lib")"
    fi
    preload+="${preload:+:}$lib"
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
"${as_nobody[@]}" test -r "$work/bin/$(basename "$ZENTRIX")" ||
    fail "the user nobody cannot reach $work (TMPDIR must lie in a folder others may enter)"

HOME="$work" XAUTHORITY="$work/xauthority" ZENTRIX_VMIDI_OUTPUTS="Vantorel MIDI 1" ZENTRIX_VMIDI_CAPTURE="$capture" \
    LD_PRELOAD="$preload" "${as_nobody[@]}" "$work/bin/$(basename "$ZENTRIX")" --file "$work/secret.syx" >"$log" 2>&1 &
zpid=$!

box=$(wait_for_window "^File .*/secret\.syx not used$")
screenshot "$box" box-unreadable-file
dismiss_box "$box"
main=$(wait_for_window "^Vantorel version 1\.3\.02 - R376$")
close_window "$main"
expect_exit 7
[ "$(captured_messages)" -eq 0 ] || fail "something was sent"
