#!/usr/bin/env bash
# The Debian package: built with CPack from this build, it holds the stripped program, its manual
# page, the desktop entry and its AppStream metadata (both valid), the icons, the changelog and
# the copyright file, declares its runtime dependencies and Built-Using, passes Debian's package
# checker without an error or a warning, is made the same way from the same commit (the
# members' times are the commit's, the program names no path of this machine),
# and the program unpacked from it updates a simulated pedal unattended.
set -euo pipefail
: "${ZENTRIX_SOURCE_DIR:?}" "${ZENTRIX_BUILD_DIR:?}" "${ZENTRIX_STANDIN:?}" "${ZENTRIX_CHECK:?}" "${ZENTRIX_IMAGE:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

deb=$("$ZENTRIX_SOURCE_DIR/scripts/package-debian" "$ZENTRIX_BUILD_DIR")
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/contents"
odd=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print $1, $6 }')
[ -z "$odd" ] || fail "directories that are not rwxr-xr-x: $odd"
for path in ./usr/bin/zentrix ./usr/share/man/man1/zentrix.1.gz ./usr/share/applications/com.brannic.zentrix.desktop \
            ./usr/share/metainfo/com.brannic.zentrix.metainfo.xml \
            ./usr/share/doc/zentrix/copyright ./usr/share/doc/zentrix/changelog.gz \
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

# Debian's package checker: any error or warning fails.
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
    fail "lintian: $(grep -v "running with root privileges" "$work/lintian")"
echo "lintian: no error, no warning"

dpkg -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/com.brannic.zentrix.desktop"
# What a software centre reads: no error, no warning (infos are advice); the release it names is
# the package's version.
metainfo="$work/root/usr/share/metainfo/com.brannic.zentrix.metainfo.xml"
appstreamcli validate --no-net --no-color "$metainfo" >"$work/appstream" 2>&1 ||
    fail "appstreamcli: $(cat "$work/appstream")"
! grep -qE '^[EW]: ' "$work/appstream" || fail "appstreamcli: $(cat "$work/appstream")"
released=$(date -u +%F -d "$(dpkg-parsechangelog -l "$ZENTRIX_SOURCE_DIR/resources/debian/changelog" -S Date)")
grep -qF "<release version=\"$(field Version)\" date=\"$released\"/>" "$metainfo" ||
    fail "the metainfo's release is not the changelog's: $(grep '<release ' "$metainfo")"
echo "appstream: $(tail -n 1 "$work/appstream")"
gzip -dc "$work/root/usr/share/doc/zentrix/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$(field Version)" ] ||
    fail "the changelog's newest entry is not the package's version"

# What makes two builds of one commit give the same package (scripts/check-reproducible builds
# twice): the archive's and every member's time are the commit's, and the program names no folder
# of the machine that built it.
epoch=$(cd "$ZENTRIX_SOURCE_DIR" && source scripts/reproducible.sh && echo "$SOURCE_DATE_EPOCH")
times=$("$ZENTRIX_SOURCE_DIR/tests/resources/archive-times.py" "$deb" | paste -sd ' ')
[ "$times" = "$epoch" ] || fail "the package's times are $times, not the commit's $epoch"
# A sanitizer build is no release: GCC's sanitizers keep the headers' whole paths in their reports.
if [ -z "${ZENTRIX_SANITIZE:-}" ]; then
    for folder in "$ZENTRIX_SOURCE_DIR" "$ZENTRIX_BUILD_DIR"; do
        ! grep -qaF "$folder" "$work/root/usr/bin/zentrix" || fail "the program names the folder $folder"
    done
    echo "reproducible: every time stamp is the commit's ($epoch), no folder of this machine in the program"
else
    echo "reproducible: every time stamp is the commit's ($epoch) (a $ZENTRIX_SANITIZE sanitizer build: its paths not checked)"
fi

ZENTRIX_VMIDI_OUTPUTS="Vantorel MIDI 1" ZENTRIX_VMIDI_CAPTURE="$work/capture" LD_PRELOAD="$ZENTRIX_STANDIN" \
    timeout 60 "$work/root/usr/bin/zentrix" --autoupdate --outputid 1
"$ZENTRIX_CHECK" --capture "$work/capture" --image "$ZENTRIX_IMAGE" --mode fast --pedal
