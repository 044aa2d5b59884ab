#!/usr/bin/env bash
# The release (scripts/package): the Debian package, the Windows zip and installer and the web
# page in release/, with SHA256SUMS, which `sha256sum -c` accepts. The zip holds exactly the
# program under test, the web page, the README and the licence, each with the commit's time; the
# installer is read as Windows reads it; made again later, the zip and the installer are the same
# bytes.
set -euo pipefail
: "${ZENTRIX_SOURCE_DIR:?}" "${ZENTRIX_WINDOWS_EXE:?}" "${ZENTRIX_BUILD_DIR:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$ZENTRIX_SOURCE_DIR"
printed=$(scripts/package "$ZENTRIX_BUILD_DIR" | paste -sd ' ')
expected="release/zentrix_1.0.0_amd64.deb release/zentrix-1.0.0-windows-x64.zip"
expected+=" release/zentrix-1.0.0-windows-x64-setup.exe release/zentrix-1.0.0-web.html release/SHA256SUMS"
[ "$printed" = "$expected" ] || fail "scripts/package made: $printed"
listed=$(awk '{ print $2 }' release/SHA256SUMS | paste -sd ' ')
[ "$listed" = "$(sed 's|release/||g; s| SHA256SUMS||' <<<"$expected")" ] || fail "SHA256SUMS lists: $listed"
(cd release && sha256sum --strict --quiet -c SHA256SUMS) || fail "sha256sum -c does not accept SHA256SUMS"
cat release/SHA256SUMS

zip=release/zentrix-1.0.0-windows-x64.zip
contents=$(unzip -Z1 "$zip" | sort | paste -sd ' ')
[ "$contents" = "LICENSE.txt README.md Zentrix.exe Zentrix.html" ] || fail "the zip holds: $contents"
unzip -p "$zip" Zentrix.exe | cmp -s - "$ZENTRIX_WINDOWS_EXE" || fail "the zip's Zentrix.exe is not the program under test"
unzip -p "$zip" Zentrix.html | cmp -s - build-web/zentrix.html || fail "the zip's Zentrix.html is not the web page"
unzip -p "$zip" README.md | cmp -s - README.md || fail "the zip's README.md is not the README"
unzip -p "$zip" LICENSE.txt | cmp -s - LICENSE || fail "the zip's LICENSE.txt is not the licence"
cmp -s release/zentrix-1.0.0-web.html build-web/zentrix.html || fail "the released page is not the page under test"

# A zip keeps times to the even second; zip rounds an odd one up.
epoch=$(source scripts/reproducible.sh && echo "$SOURCE_DATE_EPOCH")
times=$(tests/resources/archive-times.py "$zip" | paste -sd ' ')
[ "$times" = $((epoch + epoch % 2)) ] || fail "the zip's times are $times, not the commit's $epoch"

setup=release/zentrix-1.0.0-windows-x64-setup.exe
tests/windows/check-executable.py --installer "$setup"

# The clock has moved on: the same files give the same zip and installer.
sleep 2
again=$(scripts/package-windows 2>/dev/null)
for made in $again; do
    cmp -s "$made" "release/$(basename "$made")" || fail "$(basename "$made") came out different the second time"
done
echo "PASS: the release's checksums hold; $(basename "$zip") $(stat -c %s "$zip") bytes: $contents;" \
     "$(basename "$setup") $(stat -c %s "$setup") bytes; both the same when made again"
