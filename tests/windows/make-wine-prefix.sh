#!/usr/bin/env bash
# Makes the Wine prefix the Windows program's tests share (WINEPREFIX), new for each test run:
# Wine's first start in a prefix takes seconds, the tests' own starts then take one.
set -euo pipefail
: "${WINEPREFIX:?}"

rm -rf "$WINEPREFIX"
started=$SECONDS
WINEDEBUG=-all timeout 120 /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
/usr/lib/wine/wineserver -w
[ -f "$WINEPREFIX/system.reg" ] || { echo "FAIL: wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
echo "Wine $(/usr/lib/wine/wine64 --version) prefix made in $((SECONDS - started)) s"
