# What `cmake --install` puts in place and what `cpack -G DEB` packs:
#   bin/dialora
#   share/dialora/windows/        the layer's Windows directory (found from bin/)
#   share/applications/<id>.desktop, share/metainfo/<id>.metainfo.xml
#   share/icons/hicolor/<n>x<n>/apps/<id>.png at 16, 32 and 48 pixels
#   share/doc/dialora/copyright   the licence
# <id> is the program's reverse-DNS name, from its web address.

include(GNUInstallDirs)

set(DIALORA_APP_ID org.example.dialora)
set(DIALORA_HOMEPAGE https://dialora.example.org/)
# The day this version was made, for the metadata's release list.
set(DIALORA_RELEASE_DATE 2026-12-25)

# The version record of the resources is the version users see (the About
# box's "System..." and the file's properties); the project's must agree.
file(STRINGS ${PROJECT_SOURCE_DIR}/res/dialora.rc rc_version REGEX "^[ \t]*FILEVERSION[ \t]")
string(REGEX MATCH "([0-9]+),[ \t]*([0-9]+),[ \t]*([0-9]+),[ \t]*([0-9]+)" rc_version "${rc_version}")
set(DIALORA_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}")
if(NOT DIALORA_VERSION VERSION_EQUAL PROJECT_VERSION)
  message(FATAL_ERROR "res/dialora.rc has version ${DIALORA_VERSION}, the project ${PROJECT_VERSION}")
endif()

set(desktop_dir ${PROJECT_SOURCE_DIR}/desktop)
set(metainfo ${CMAKE_BINARY_DIR}/desktop/${DIALORA_APP_ID}.metainfo.xml)
configure_file(${desktop_dir}/${DIALORA_APP_ID}.metainfo.xml.in ${metainfo} @ONLY)

install(TARGETS dialora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The accessibility bridge, which the program loads from its prefix's lib/dialora.
install(TARGETS dialora_atk LIBRARY DESTINATION lib/dialora)
# Built by platform/win32/kernel/windir beside the build's executables.
install(FILES ${CMAKE_BINARY_DIR}/windows/winhlp32.exe DESTINATION ${CMAKE_INSTALL_DATADIR}/dialora/windows)
install(FILES ${desktop_dir}/${DIALORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48)
  install(FILES ${DIALORA_ICON_DIR}/icon-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${DIALORA_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dialora RENAME copyright)

# ---- Debian package -----------------------------------------------------------
set(CPACK_PACKAGE_NAME dialora)
set(CPACK_PACKAGE_VERSION ${DIALORA_VERSION})
set(CPACK_PACKAGE_VENDOR "The Dialora developers")
set(CPACK_PACKAGE_CONTACT "The Dialora developers <dialora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pick an angle in whole degrees with a dial")
set(CPACK_PACKAGE_DESCRIPTION
  "One dialog that shows off two reusable controls: dials that pick a direction\n"
  "in whole degrees, linked to a text, an edit box and a combo box, and a link\n"
  "label that opens the program's web page.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${DIALORA_HOMEPAGE})
# Dependencies from the libraries the binary links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded on first use, so the binary does not name them: GIO opens links
# (without it the link's warning says a library is missing), libcanberra
# plays the warning sound (without it the X bell rings).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libglib2.0-0")
# at-spi2-core runs the accessibility bus through which screen readers
# reach the program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra0, at-spi2-core")
set(CPACK_GENERATOR DEB)
include(CPack)
