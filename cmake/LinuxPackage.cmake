# Installation on a Linux desktop (program, desktop entry, hicolor icons, licence) and the
# Debian package made from it with CPack.
include (GNUInstallDirs)

install (PROGRAMS $<TARGET_FILE:Zentrix> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME zentrix)
install (FILES resources/zentrix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

foreach (size 16 32 48 256)
    install (FILES resources/zentrix-${size}.png
             DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
             RENAME zentrix.png)
endforeach()

install (FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zentrix RENAME copyright)

set (CPACK_GENERATOR DEB)
set (CPACK_PACKAGE_NAME zentrix)
set (CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set (CPACK_PACKAGE_VENDOR "${ZENTRIX_COMPANY}")
set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "Firmware updater for the Vantorel guitar pedal")
set (CPACK_PACKAGE_DESCRIPTION "Zentrix writes the firmware it carries, or one read from a file, to a Vantorel\n pedal as a paced stream of MIDI System Exclusive messages through a MIDI output\n the user picks, or unattended from the command line.")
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
