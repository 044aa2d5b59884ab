#!/usr/bin/env bash
# The Windows resources, checked where no Windows build can run: the resource script CMake made
# compiles with mingw-w64's windres, and decompiling the result gives back the version strings,
# two identical icons and a manifest asking for "asInvoker" only.
set -euo pipefail
: "${ZENTRIX_RC:?}" "${ZENTRIX_MANIFEST:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

xmllint --noout "$ZENTRIX_MANIFEST" || fail "the manifest is not well-formed XML"

x86_64-w64-mingw32-windres --preprocessor=cpp --preprocessor-arg=-P \
    -i "$ZENTRIX_RC" -O res -o "$work/zentrix.res"
x86_64-w64-mingw32-windres -i "$work/zentrix.res" -O rc -o "$work/back.rc"

expect() {
    grep -qF -- "$1" "$work/back.rc" || fail "the compiled resources lack: $1"
}
expect 'VALUE "CompanyName", "Brannic"'
expect 'VALUE "FileDescription", "VantorelSWUpdater"'
expect 'VALUE "ProductName", "VantorelSWUpdater"'
expect 'VALUE "FileVersion", "1.0.0"'
expect 'VALUE "ProductVersion", "1.0.0"'
expect 'FILEVERSION 1, 0, 0, 0'

# Two icon groups of four sizes each: eight icon images in all.
groups=$(grep -c "^[0-9]* 14 /\* RT_GROUP_ICON" "$work/back.rc" || true)
[ "$groups" -eq 2 ] || fail "$groups icon groups instead of 2"
[ "$(grep -c "Has 4 elements" "$work/back.rc")" -eq 2 ] || fail "an icon group does not hold four sizes"
images=$(grep -c "^[0-9]* 3 /\* RT_ICON" "$work/back.rc" || true)
[ "$images" -eq 8 ] || fail "$images icon images instead of 2 x 4"

# The manifest travels as raw bytes: read its execution level back out of the compiled file.
levels=$(strings "$work/zentrix.res" | grep -o 'requestedExecutionLevel level="[A-Za-z]*"' | sort -u)
[ "$levels" = 'requestedExecutionLevel level="asInvoker"' ] || fail "execution level: $levels"

echo "PASS: version strings, two icons of four sizes each, manifest at asInvoker"
