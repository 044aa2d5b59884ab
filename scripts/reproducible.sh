# Sourced by the scripts that build release artefacts, from the project's root: the same commit
# gives the same bytes wherever and whenever it is built. Every time stamp is the commit's
# (SOURCE_DATE_EPOCH, which GCC's __DATE__, dpkg-deb and makensis's file times take), never the
# clock's, and what __DATE__ stamps is built again when it changes (cmake/SourceDateEpoch.cmake);
# the compilers write paths relative to the source and build folders (CMakeLists.txt).

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    # Outside a git checkout (a source tarball): the date of the changelog's newest entry.
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
                        dpkg-parsechangelog -l resources/debian/changelog -S Timestamp)
fi
export SOURCE_DATE_EPOCH
export TZ=UTC    # zip writes local times
umask 022

# release_times PATH...: gives the files (and folders) the commit's time.
release_times() {
    find "$@" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}
