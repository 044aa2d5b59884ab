#!/usr/bin/env bash
# What GCC stamps with __DATE__ and __TIME__ (SOURCE_DATE_EPOCH's date when it is set, else the
# clock's) is built again when SOURCE_DATE_EPOCH changes, and only that: an incremental release
# build of a later commit must not keep an earlier commit's date. The project is configured in
# a folder of its own with a stand-in compiler, which notes each source it is asked to compile and
# makes an empty object, so that nothing real is compiled.
set -euo pipefail
: "${ZENTRIX_SOURCE_DIR:?}" "${ZENTRIX_JUCE_MODULES:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The one source that uses them: the framework's Time::getCompilationDate, compiled in through
# juce_core.cpp. Any other must be covered as well, so this list must change with them (lines
# that name them after a comment's / or * do not count).
users=$(grep -rlE '^[^/*]*(__DATE__|__TIME__|__TIMESTAMP__)' "$ZENTRIX_JUCE_MODULES" \
            "$ZENTRIX_SOURCE_DIR"/{app,firmware,interface,protocol,rules,session} | sort | paste -sd ' ')
[ "$users" = "$ZENTRIX_JUCE_MODULES/juce_core/time/juce_Time.cpp" ] || fail "sources that use __DATE__ or __TIME__: $users"
stamped=$ZENTRIX_JUCE_MODULES/juce_core/juce_core.cpp

cat >"$work/compiler" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
shift    # the compiler itself
while [ $# -gt 0 ]; do
    case $1 in -o) object=$2; shift;; -MF) depfile=$2; shift;; -c) source=$2; shift;; esac
    shift
done
echo "$source" >>"$COMPILED"
cc -c -x c /dev/null -o "$object"
[ -z "${depfile:-}" ] || echo "$object: $source" >"$depfile"
EOF
chmod +x "$work/compiler"
export COMPILED="$work/compiled"

# The scripts build with Makefiles; Ninja too where it is installed.
generators=("Unix Makefiles")
if command -v ninja >/dev/null; then generators+=(Ninja); else echo "note: no ninja, Makefiles only"; fi
for generator in "${generators[@]}"; do
    build="$work/build-${generator// /-}"
    cmake -S "$ZENTRIX_SOURCE_DIR" -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_CXX_COMPILER_LAUNCHER="$work/compiler" -DCMAKE_C_COMPILER_LAUNCHER="$work/compiler" >/dev/null
    # SOURCE_DATE_EPOCH (none: unset) | the sources compiled again ("all": the first build)
    steps=(
        "1700000000|all"
        "1700000000|"
        "1717171717|$stamped"
        "none|$stamped"
        "none|"
        "1700000000|$stamped"
    )
    for step in "${steps[@]}"; do
        IFS='|' read -r epoch expected <<<"$step"
        : >"$COMPILED"
        with_epoch=(SOURCE_DATE_EPOCH="$epoch")
        [ "$epoch" != none ] || with_epoch=(-u SOURCE_DATE_EPOCH)
        env "${with_epoch[@]}" cmake --build "$build" --target zentrix_juce >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
        compiled=$(sort "$COMPILED" | paste -sd ' ')
        if [ "$expected" = all ]; then
            [[ " $compiled " == *" $stamped "* ]] || fail "$generator: the first build did not compile $stamped"
        else
            [ "$compiled" = "$expected" ] ||
                fail "$generator: with SOURCE_DATE_EPOCH $epoch, compiled again: \"$compiled\", not \"$expected\""
        fi
        [ "$expected" = all ] && compiled="$(wc -l <"$COMPILED") sources"
        echo "$generator, SOURCE_DATE_EPOCH $epoch: compiled ${compiled:-nothing}"
    done
done
echo "PASS: a new SOURCE_DATE_EPOCH builds $(basename "$stamped") again, and nothing else"
