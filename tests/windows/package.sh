#!/usr/bin/env bash
# The Windows zip: exactly the program under test, the web page, the README and the licence,
# nothing else.
set -euo pipefail
: "${ZENTRIX_SOURCE_DIR:?}" "${ZENTRIX_WINDOWS_EXE:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

zip=$("$ZENTRIX_SOURCE_DIR/scripts/package-windows" | tail -n 1)
cd "$ZENTRIX_SOURCE_DIR"
[ "$(basename "$zip")" = zentrix-1.0.0-windows-x64.zip ] || fail "the zip is named $(basename "$zip")"
contents=$(unzip -Z1 "$zip" | sort | paste -sd ' ')
[ "$contents" = "LICENSE.txt README.md Zentrix.exe Zentrix.html" ] || fail "the zip holds: $contents"
unzip -p "$zip" Zentrix.exe | cmp -s - "$ZENTRIX_WINDOWS_EXE" || fail "the zip's Zentrix.exe is not the program under test"
unzip -p "$zip" Zentrix.html | cmp -s - build-web/zentrix.html || fail "the zip's Zentrix.html is not the web page"
unzip -p "$zip" README.md | cmp -s - README.md || fail "the zip's README.md is not the README"
unzip -p "$zip" LICENSE.txt | cmp -s - LICENSE || fail "the zip's LICENSE.txt is not the licence"
echo "PASS: $(basename "$zip"), $(stat -c %s "$zip") bytes: $contents"
