#!/usr/bin/env bash
# The Debian package: built with CPack from this build, it holds the program, the desktop entry,
# the icons and the licence, declares its runtime dependencies and Built-Using, and the program
# unpacked from it updates a simulated pedal unattended.
set -euo pipefail
: "${ZENTRIX_SOURCE_DIR:?}" "${ZENTRIX_BUILD_DIR:?}" "${ZENTRIX_STANDIN:?}" "${ZENTRIX_CHECK:?}" "${ZENTRIX_IMAGE:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

deb=$("$ZENTRIX_SOURCE_DIR/scripts/package-debian" "$ZENTRIX_BUILD_DIR")
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/contents"
for path in ./usr/bin/zentrix ./usr/share/applications/zentrix.desktop ./usr/share/doc/zentrix/copyright \
            ./usr/share/icons/hicolor/16x16/apps/zentrix.png ./usr/share/icons/hicolor/32x32/apps/zentrix.png \
            ./usr/share/icons/hicolor/48x48/apps/zentrix.png ./usr/share/icons/hicolor/256x256/apps/zentrix.png; do
    grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zentrix ] || fail "package name $(field Package)"
[ "$(field Version)" = 1.0.0 ] || fail "version $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
juce=$(dpkg-query --show --showformat='${source:Version}' juce-modules-source)
[ "$(field Built-Using)" = "juce (= $juce)" ] || fail "Built-Using: $(field Built-Using)"
depends=$(field Depends)
echo "depends: $depends"
for needed in libasound2 libc6 libfreetype6 libx11-6; do
    [[ $depends == *"$needed"* ]] || fail "$needed is not among the dependencies"
done
if grep -qE -- '-dev\b|juce|gtest|cmake' <<<"$depends"; then
    fail "build-time packages among the dependencies: $depends"
fi

dpkg -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/zentrix.desktop"

ZENTRIX_VMIDI_OUTPUTS="Vantorel MIDI 1" ZENTRIX_VMIDI_CAPTURE="$work/capture" LD_PRELOAD="$ZENTRIX_STANDIN" \
    timeout 60 "$work/root/usr/bin/zentrix" --autoupdate --outputid 1
"$ZENTRIX_CHECK" --capture "$work/capture" --image "$ZENTRIX_IMAGE" --mode fast --pedal
