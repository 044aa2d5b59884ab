#!/usr/bin/env bash
# scripts/package-debian packages a release build only: a build folder with no cache is configured
# as a Release build; one whose cache says another build type or a sanitizer is refused, saying
# which, before anything is configured or built (unless ZENTRIX_PACKAGE_ANY_BUILD=1, as the
# package test asks for the build under test). CMake is a stand-in that notes how it was called
# and fails, so that nothing is built.
set -euo pipefail
: "${ZENTRIX_SOURCE_DIR:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '%s\n' '#!/bin/sh' 'echo "$*" >>"$CMAKE_CALLS"; exit 1' >"$work/bin/cmake"
chmod +x "$work/bin/cmake"
export CMAKE_CALLS="$work/cmake-calls"

# name | the cache's settings (none: no cache) | environment | what package-debian must do:
# "configure" or "build" the folder, or refuse saying the text given
cases=(
    "no cache yet|none||configure"
    "a release build|CMAKE_BUILD_TYPE:STRING=Release ZENTRIX_SANITIZE:STRING=||build"
    "a debug build|CMAKE_BUILD_TYPE:STRING=Debug ZENTRIX_SANITIZE:STRING=||refuse: a Debug build"
    "a release build under a sanitizer|CMAKE_BUILD_TYPE:STRING=Release ZENTRIX_SANITIZE:STRING=address||refuse: ZENTRIX_SANITIZE=address"
    "a debug build under a sanitizer|CMAKE_BUILD_TYPE:STRING=Debug ZENTRIX_SANITIZE:STRING=thread||refuse: a Debug build with ZENTRIX_SANITIZE=thread"
    "no build type|CMAKE_BUILD_TYPE:STRING= ZENTRIX_SANITIZE:STRING=||refuse: no build type"
    "a test's debug build, asked for|CMAKE_BUILD_TYPE:STRING=Debug ZENTRIX_SANITIZE:STRING=address|ZENTRIX_PACKAGE_ANY_BUILD=1|build"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name settings environment expected <<<"$entry"
    build="$work/build $name"
    mkdir "$build"
    [ "$settings" = none ] || tr ' ' '\n' <<<"$settings" >"$build/CMakeCache.txt"
    : >"$CMAKE_CALLS"
    if env $environment PATH="$work/bin:$PATH" "$ZENTRIX_SOURCE_DIR/scripts/package-debian" "$build" \
            >/dev/null 2>"$work/stderr"; then
        fail "$name: package-debian ended with 0 though CMake failed"
    fi
    calls=$(cat "$CMAKE_CALLS")
    case $expected in
        configure)
            [[ $calls == "-S . -B $build "*"-DCMAKE_BUILD_TYPE=Release"* ]] || fail "$name: CMake was called: $calls"
            [[ $calls != *"ZENTRIX_SANITIZE="[a-z]* ]] || fail "$name: configured with a sanitizer: $calls";;
        build)
            [[ $calls == "--build $build "* ]] || fail "$name: CMake was called: ${calls:-never} ($(cat "$work/stderr"))";;
        refuse:*)
            [ -z "$calls" ] || fail "$name: not refused; CMake was called: $calls"
            for text in "${expected#refuse: }" "$build" "not a release"; do
                grep -qF "$text" "$work/stderr" || fail "$name: package-debian did not say \"$text\" but: $(cat "$work/stderr")"
            done;;
    esac
    echo "$name: $expected"
done
echo "PASS: package-debian takes only a release build (${#cases[@]} cases)"
