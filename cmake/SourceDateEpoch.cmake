# GCC's __DATE__ and __TIME__ give SOURCE_DATE_EPOCH's date (the commit's, scripts/reproducible.sh)
# when it is set, the clock's otherwise, so what uses them must be built again when it changes,
# or an incremental build of a later commit keeps an earlier commit's date. The epoch each build
# runs with is kept in a file, rewritten only when it changes; the sources that use the macros
# depend on it. Only the framework's juce_core does (Time::getCompilationDate); the test
# resources.source-date-epoch says when that list changes.

if (CMAKE_SCRIPT_MODE_FILE)
    # cmake -DOUTPUT=FILE -P SourceDateEpoch.cmake, at every build: keeps FILE's time while the
    # epoch stays the same, so that nothing is built again for it.
    set (epoch "$ENV{SOURCE_DATE_EPOCH}\n")
    if (EXISTS "${OUTPUT}")
        file (READ "${OUTPUT}" kept)
    endif()
    if (NOT kept STREQUAL epoch)
        file (WRITE "${OUTPUT}" "${epoch}")
    endif()
    return()
endif()

set (ZENTRIX_SOURCE_DATE_EPOCH_FILE ${CMAKE_BINARY_DIR}/source-date-epoch)
add_custom_target (zentrix_source_date_epoch
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${ZENTRIX_SOURCE_DATE_EPOCH_FILE} -P ${CMAKE_CURRENT_LIST_FILE}
    BYPRODUCTS ${ZENTRIX_SOURCE_DATE_EPOCH_FILE}
    VERBATIM)
get_target_property (zentrix_dated_sources juce_core INTERFACE_JUCE_MODULE_SOURCES)
set_source_files_properties (${zentrix_dated_sources} PROPERTIES OBJECT_DEPENDS ${ZENTRIX_SOURCE_DATE_EPOCH_FILE})
add_dependencies (zentrix_juce zentrix_source_date_epoch)
