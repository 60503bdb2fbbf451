# What `cmake --install` puts in place and what `cpack -G DEB` packs:
#   bin/dialora
#   share/dialora/windows/        the layer's Windows directory (found from bin/)
#   share/applications/<id>.desktop, share/metainfo/<id>.metainfo.xml
#   share/icons/hicolor/<n>x<n>/apps/<id>.png at 16 to 256 pixels, and
#   share/icons/hicolor/scalable/apps/<id>.svg
#   share/man/man1/dialora.1.gz   the manual page
#   share/doc/dialora/copyright   the licence, machine-readable (DEP-5)
#   share/doc/dialora/changelog.gz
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

# The changelog, in the Debian format, starts with the version being made.
file(STRINGS ${desktop_dir}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^dialora \\(${DIALORA_VERSION}\\) ")
  message(FATAL_ERROR "desktop/changelog starts with \"${changelog_top}\", not version ${DIALORA_VERSION}")
endif()

# The licence in the machine-readable copyright format, from LICENSE: its
# text indented one space, blank lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
if(NOT license_text MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no copyright line")
endif()
set(license_copyright ${CMAKE_MATCH_1})
string(FIND "${license_text}" "Permission" license_start)
string(SUBSTRING "${license_text}" ${license_start} -1 license_text)
string(STRIP "${license_text}" license_text)
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text " ${license_text}")
set(copyright_file ${CMAKE_BINARY_DIR}/desktop/copyright)
file(CONFIGURE OUTPUT ${copyright_file} CONTENT "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Dialora
Upstream-Contact: The Dialora developers <dialora@example.org>
Source: ${DIALORA_HOMEPAGE}

Files: *
Copyright: ${license_copyright}
License: Expat
${license_text}
")

# The manual page carries the version and its date.
configure_file(${desktop_dir}/dialora.1.in ${CMAKE_BINARY_DIR}/desktop/dialora.1 @ONLY)

# Compressed as Debian wants them: best compression, no name or time stamp.
find_program(GZIP gzip REQUIRED)
set(gzipped)
foreach(doc ${CMAKE_BINARY_DIR}/desktop/dialora.1 ${desktop_dir}/changelog)
  get_filename_component(name ${doc} NAME)
  set(out ${CMAKE_BINARY_DIR}/desktop/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${GZIP} -9nc ${doc} > ${out}
    DEPENDS ${doc}
    COMMENT "Compressing ${name}")
  list(APPEND gzipped ${out})
endforeach()
add_custom_target(dialora_docs ALL DEPENDS ${gzipped})

install(TARGETS dialora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The accessibility bridge, which the program loads from its prefix's
# lib/dialora/modules: a private folder, so no package script runs ldconfig.
install(TARGETS dialora_atk LIBRARY DESTINATION lib/dialora/modules)
# A stripped install (CPack's, or `cmake --install --strip`) also drops the
# compiler's notes, which are of no use in a shipped binary.
foreach(shipped ${CMAKE_INSTALL_BINDIR}/dialora lib/dialora/modules/libdialora-atk.so.0)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${shipped}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()
# What Debian's checker is told of the package, each with its reason.
install(FILES ${desktop_dir}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME dialora)
# Built by platform/win32/kernel/windir beside the build's executables.
install(FILES ${CMAKE_BINARY_DIR}/windows/winhlp32.exe DESTINATION ${CMAKE_INSTALL_DATADIR}/dialora/windows)
install(FILES ${desktop_dir}/${DIALORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${DIALORA_ICON_SIZES})
  install(FILES ${DIALORA_ICON_DIR}/icon-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${DIALORA_APP_ID}.png)
endforeach()
install(FILES ${DIALORA_ICON_DIR}/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${DIALORA_APP_ID}.svg)
install(FILES ${CMAKE_BINARY_DIR}/desktop/dialora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${copyright_file} ${CMAKE_BINARY_DIR}/desktop/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dialora)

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
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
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
# The developer package (dialora-dev) beside this one.
include(${CMAKE_CURRENT_LIST_DIR}/DevPackage.cmake)
include(CPack)
