# Installation on a Linux desktop (program, manual page, desktop entry, hicolor icons, changelog,
# copyright) and the Debian package made from it with CPack, laid out as Debian ships programs.
include (GNUInstallDirs)

install (PROGRAMS $<TARGET_FILE:Zentrix> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME zentrix)
# CPack strips only what install (TARGETS) installs; the program is renamed, so it is stripped
# here, with the options Debian's dh_strip uses for a program. Its debug symbols are not packaged.
install (CODE "
    if (CMAKE_INSTALL_DO_STRIP)
        execute_process (COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zentrix\"
                         COMMAND_ERROR_IS_FATAL ANY)
    endif()")
# The desktop entry and the AppStream metadata a software centre reads share one id, the maker's
# name as a reversed domain, as AppStream asks.
set (ZENTRIX_APP_ID com.brannic.zentrix)
install (FILES resources/zentrix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
         RENAME ${ZENTRIX_APP_ID}.desktop)

foreach (size 16 32 48 256)
    install (FILES resources/zentrix-${size}.png
             DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
             RENAME zentrix.png)
endforeach()

# The changelog's newest entry is the package's version.
file (STRINGS resources/debian/changelog zentrix_changelog_head LIMIT_COUNT 1)
if (NOT zentrix_changelog_head MATCHES "^zentrix \\(${PROJECT_VERSION}\\) ")
    message (FATAL_ERROR "resources/debian/changelog begins \"${zentrix_changelog_head}\", not with version ${PROJECT_VERSION}")
endif()

# The release's date in the AppStream metadata is the changelog's newest entry's.
execute_process (COMMAND dpkg-parsechangelog -l ${CMAKE_CURRENT_SOURCE_DIR}/resources/debian/changelog -S Date
                 COMMAND date -u +%F -f -
                 OUTPUT_VARIABLE ZENTRIX_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# The manual page and the changelog are installed compressed, without a name or a time stamp in
# the gzip header, so that the same sources give the same package.
find_program (ZENTRIX_GZIP gzip REQUIRED)
set (zentrix_package_dir ${CMAKE_CURRENT_BINARY_DIR}/package)
configure_file (resources/zentrix.1.in ${zentrix_package_dir}/zentrix.1 @ONLY)
configure_file (resources/debian/changelog ${zentrix_package_dir}/changelog COPYONLY)
foreach (doc zentrix.1 changelog)
    add_custom_command (OUTPUT ${zentrix_package_dir}/${doc}.gz
        COMMAND ${ZENTRIX_GZIP} -9 --no-name --keep --force ${zentrix_package_dir}/${doc}
        DEPENDS ${zentrix_package_dir}/${doc}
        VERBATIM)
endforeach()
add_custom_target (zentrix_package_docs ALL DEPENDS ${zentrix_package_dir}/zentrix.1.gz ${zentrix_package_dir}/changelog.gz)

configure_file (resources/zentrix.metainfo.xml.in ${zentrix_package_dir}/${ZENTRIX_APP_ID}.metainfo.xml @ONLY)
install (FILES ${zentrix_package_dir}/${ZENTRIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install (FILES ${zentrix_package_dir}/zentrix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install (FILES ${zentrix_package_dir}/changelog.gz resources/debian/copyright
         DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zentrix)

set (CPACK_GENERATOR DEB)
set (CPACK_PACKAGE_NAME zentrix)
set (CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set (CPACK_PACKAGE_VENDOR "${ZENTRIX_COMPANY}")
set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "Firmware updater for the Vantorel guitar pedal")
set (CPACK_PACKAGE_DESCRIPTION "Zentrix writes the firmware it carries, or one read from a file, to a\n Vantorel pedal as a paced stream of MIDI System Exclusive messages through a\n MIDI output the user picks, or unattended from the command line.")
set (CPACK_PACKAGE_CONTACT "Zentrix developers <zentrix@brannic.invalid>")
set (CPACK_DEBIAN_PACKAGE_MAINTAINER "Zentrix developers <zentrix@brannic.invalid>")
set (CPACK_DEBIAN_PACKAGE_SECTION sound)
set (CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set (CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set (CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
# Libraries the program links are found by dpkg-shlibdeps; the X libraries the framework opens
# at run time are not, so they are named here.
set (CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set (CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrender1, libxrandr2")
set (CPACK_STRIP_FILES ON)

include (CPack)
