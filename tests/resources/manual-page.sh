#!/usr/bin/env bash
# The manual page renders without a warning and says what `zentrix --help` says: every usage
# line, option, exit code and example line of --help is on the page word for word, the page's
# OPTIONS describe exactly the options --help lists, with the same placeholders, and the page
# names no option and no exit code that --help does not.
set -euo pipefail
: "${ZENTRIX:?}" "${ZENTRIX_MANUAL:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

MANWIDTH=80 man --warnings -l "$ZENTRIX_MANUAL" >/dev/null 2>"$work/warnings"
[ ! -s "$work/warnings" ] || fail "man warns about the page: $(cat "$work/warnings")"

env -u DISPLAY "$ZENTRIX" --help >"$work/help"
# Plain ASCII, one line per paragraph; each section then flattened to one line, so that the
# page's line breaks do not matter.
LC_ALL=C MANWIDTH=1000 man -l "$ZENTRIX_MANUAL" >"$work/page"
awk '/^[A-Z][A-Z ]*$/ { section = $0; next } section != "" { print >(dir "/" section) }' dir="$work" "$work/page"
for section in SYNOPSIS OPTIONS "EXIT STATUS" EXAMPLES; do
    [ -f "$work/$section" ] || fail "the page has no $section section"
    tr -s '[:space:]' ' ' <"$work/$section" >"$work/$section.flat"
done

# --help's entries, one per line with blanks squeezed: usage lines, then "OPTION ARG text",
# "CODE text" and example lines; an entry's text goes on in the lines indented below it.
awk '
    function flush() { if (entry != "") { gsub(/ +/, " ", entry); sub(/^ /, "", entry); print kind "\t" entry }
                       entry = "" }
    /^Usage: /                                { flush(); kind = "usage"; entry = substr($0, 8); next }
    section == "" && /^ +zentrix /            { flush(); kind = "usage"; entry = $0; next }
    /^[A-Z][a-z ]*:$/                         { flush(); section = $0; next }
    /^$/                                      { flush(); next }
    section == "Options:" && /^  --/          { flush(); kind = "option"; entry = $0; next }
    section == "Exit codes:" && /^  [0-9]+  / { flush(); kind = "code"; entry = $0; next }
    section == "Example:" && /^  [^ ]/        { flush(); kind = "example"; entry = $0; next }
    /^   / && entry != ""                     { entry = entry " " $0; next }
    END                                       { flush() }
' "$work/help" >"$work/entries"

for kind in usage option code example; do
    grep -q "^$kind	" "$work/entries" || fail "found no $kind in --help: $(cat "$work/help")"
done
declare -A section_of=([usage]=SYNOPSIS [option]=OPTIONS [code]="EXIT STATUS" [example]=EXAMPLES)
while IFS=$'\t' read -r kind entry; do
    section=${section_of[$kind]}
    grep -qF -- "$entry" "$work/$section.flat" || fail "the page's $section lacks the $kind of --help: $entry"
done <"$work/entries"

# The options the page describes are those --help lists, in its order, each with the same
# placeholder: "--output NAME" from --help's entry, the tag of an OPTIONS paragraph on the page.
head='s/^(--[a-z]+( [A-Z]+)?)( .*)?$/\1/'
awk -F '\t' '$1 == "option" { print $2 }' "$work/entries" | sed -E "$head" >"$work/help-heads"
sed -nE 's/^       (--)/\1/p' "$work/OPTIONS" | sed -E "$head" >"$work/page-heads"
cmp -s "$work/help-heads" "$work/page-heads" ||
    fail "the page's OPTIONS describe $(paste -sd, "$work/page-heads"), --help lists $(paste -sd, "$work/help-heads")"

grep -oE -- '--[a-z]+' "$work/help" | sort -u >"$work/help-options"
grep -oE -- '--[a-z]+' "$work/page" | sort -u >"$work/page-options"
extra=$(comm -13 "$work/help-options" "$work/page-options")
[ -z "$extra" ] || fail "the page names options --help does not: $extra"

awk -F '\t' '$1 == "code" { split($2, word, " "); print word[1] }' "$work/entries" >"$work/help-codes"
grep -E '^ +[0-9]+ ' "$work/EXIT STATUS" | awk '{ print $1 }' >"$work/page-codes"
cmp -s "$work/help-codes" "$work/page-codes" ||
    fail "exit codes: --help has $(echo $(cat "$work/help-codes")), the page $(echo $(cat "$work/page-codes"))"

echo "$(wc -l <"$work/entries") entries of --help on the page; $(wc -l <"$work/help-options") options, exit codes $(echo $(cat "$work/page-codes"))"
