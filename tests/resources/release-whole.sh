#!/usr/bin/env bash
# scripts/package makes a whole release or none: run in a copy of the scripts folder whose
# package-debian, package-windows and package-web are stand-ins, it gathers what they made with
# SHA256SUMS; when one of them fails, or does not make what it is expected to (a file missing,
# empty or never printed), it ends with an error naming the step and what is missing, and leaves
# no release/ behind, not even an earlier one.
set -euo pipefail
: "${ZENTRIX_SOURCE_DIR:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts"
cp "$ZENTRIX_SOURCE_DIR/scripts/package" "$work/scripts/"

# stand_ins [SCRIPT BODY]: the three stand-ins, each making and printing its usual artefacts, the
# one named doing BODY instead. artefact NAME makes out/NAME and prints its path.
stand_ins() {
    local -A body=(
        [package-debian]='echo "$@" >out/debian-arguments; artefact zentrix_1.0.0_amd64.deb'
        [package-windows]='artefact zentrix-1.0.0-windows-x64.zip; artefact zentrix-1.0.0-windows-x64-setup.exe'
        [package-web]='artefact zentrix-1.0.0-web.html')
    [ $# -eq 0 ] || body[$1]=$2
    rm -rf "$work/out" && mkdir "$work/out"
    for script in "${!body[@]}"; do
        printf '%s\n' '#!/usr/bin/env bash' 'set -euo pipefail' 'cd "$(dirname "$0")/.."' \
            'artefact() { echo "$1" >"out/$1"; echo "out/$1"; }' "${body[$script]}" >"$work/scripts/$script"
        chmod +x "$work/scripts/$script"
    done
}

# The whole release: every artefact and SHA256SUMS, which sha256sum accepts; the build folder
# given goes to package-debian.
stand_ins
printed=$("$work/scripts/package" build-somewhere 2>"$work/stderr" | paste -sd ' ') ||
    fail "scripts/package failed with every step made: $(cat "$work/stderr")"
expected="release/zentrix_1.0.0_amd64.deb release/zentrix-1.0.0-windows-x64.zip"
expected+=" release/zentrix-1.0.0-windows-x64-setup.exe release/zentrix-1.0.0-web.html release/SHA256SUMS"
[ "$printed" = "$expected" ] || fail "scripts/package printed: $printed"
(cd "$work/release" && sha256sum --strict --quiet -c SHA256SUMS) || fail "sha256sum -c does not accept SHA256SUMS"
[ "$(cat "$work/out/debian-arguments")" = build-somewhere ] || fail "package-debian was given: $(cat "$work/out/debian-arguments")"
echo "whole: $printed"

# name | the stand-in that misbehaves | what it does | what scripts/package must say
cases=(
    "a step fails after making part|package-windows|artefact zentrix-1.0.0-windows-x64.zip; exit 3|scripts/package-windows failed (exit status 3)"
    "the first step fails|package-debian|exit 1|scripts/package-debian failed (exit status 1)"
    "an artefact never made|package-windows|artefact zentrix-1.0.0-windows-x64.zip|scripts/package-windows did not make the Windows installer"
    "an artefact printed but not there|package-debian|echo out/zentrix_1.0.0_amd64.deb|scripts/package-debian did not make the Debian package: no file out/zentrix_1.0.0_amd64.deb"
    "an empty artefact|package-web|touch out/page.html; echo out/page.html|scripts/package-web made the web page empty: out/page.html"
    "more than its artefacts printed|package-web|echo building the page; artefact zentrix-1.0.0-web.html|scripts/package-web printed more than the web page"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name script body message <<<"$entry"
    stand_ins "$script" "$body"
    # An earlier release is there: it must not stay to be taken for this one.
    [ -f "$work/release/SHA256SUMS" ] || fail "no earlier release before \"$name\""
    if "$work/scripts/package" >/dev/null 2>"$work/stderr"; then
        fail "$name: scripts/package ended with 0"
    fi
    grep -qF "$message" "$work/stderr" || fail "$name: scripts/package did not say \"$message\" but: $(cat "$work/stderr")"
    [ ! -e "$work/release" ] || fail "$name: release/ is left: $(ls "$work/release" | paste -sd ' ')"
    echo "$name: refused, \"$message\""
    stand_ins
    "$work/scripts/package" >/dev/null    # the earlier release for the next case
done
echo "PASS: a whole release, or none and the reason (${#cases[@]} cases)"
