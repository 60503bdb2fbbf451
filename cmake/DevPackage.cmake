# The framework layer and the two controls for other programs: the `dev`
# install component and the dialora-dev Debian package.
#
#   include/dialora/                  the public headers (<windows.h>, <afxwin.h>,
#                                     <win32/*.h>, <afx/*.h>, <winres.h>)
#   include/dialora/controls/         the controls' headers ("anglebox/AngleBox.h")
#   include/dialora/headless/         <headless/HeadlessScreen.h>, for tests
#   lib/libdialora*.a                 the libraries (static, position independent)
#   lib/cmake/Dialora/                DialoraConfig.cmake, its version file, the
#                                     targets and dialora_add_resources
#   lib/pkgconfig/dialora.pc
#   share/doc/dialora-dev/copyright, changelog.gz
#
# Static, because the program starts faster that way (README.md, "Build your
# own dialog on Dialora", gives the figures). Each library is one archive of
# the areas' own objects, so nothing is compiled twice and no area's
# internals are installed.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The libraries go to the multiarch folder wherever the system has one, so
# that pkg-config and CMake find them also for a cross build.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(DIALORA_DEV_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
else()
  set(DIALORA_DEV_LIBDIR ${CMAKE_INSTALL_LIBDIR})
endif()
set(dialora_dev_include ${CMAKE_INSTALL_INCLUDEDIR}/dialora)
set(dialora_dev_cmake ${DIALORA_DEV_LIBDIR}/cmake/Dialora)

# Position independent, so that a user's shared library may take them too;
# no semantic interposition keeps the code what the program's was (the
# start-up and the drag measured the same).
set(dialora_layer_libs dlr_common dlr_system dlr_gdi dlr_kernel dlr_shell dlr_registry dlr_user dlr_user_queue dlr_user_paint
  dlr_user_send dlr_user_tree dlr_access dlr_win32 dlr_afx
  dlr_afx_main dlr_host_x11 dlr_host_headless dlr_afx_headless dlr_anglemath dlr_linkcommand dlr_controls)
set_target_properties(${dialora_layer_libs} PROPERTIES POSITION_INDEPENDENT_CODE ON)
foreach(lib ${dialora_layer_libs})
  target_compile_options(${lib} PRIVATE -fno-semantic-interposition)
endforeach()

# dialora_dev_archive(<target> <export name> <output name> <libraries...>)
# One installed archive of the objects of the given libraries.
function(dialora_dev_archive target export output)
  set(objects)
  foreach(lib ${ARGN})
    list(APPEND objects $<TARGET_OBJECTS:${lib}>)
  endforeach()
  add_library(${target} STATIC ${objects})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export} OUTPUT_NAME ${output})
  add_dependencies(${target} ${ARGN})
endfunction()

# The framework and the whole system layer, with no host: what every other
# target stands on.
dialora_dev_archive(dialora_dev_core core dialora
  dlr_afx dlr_win32 dlr_access dlr_user dlr_user_queue dlr_user_paint dlr_user_send dlr_user_tree dlr_registry dlr_shell
  dlr_kernel dlr_gdi dlr_system dlr_common)
target_include_directories(dialora_dev_core INTERFACE $<INSTALL_INTERFACE:${dialora_dev_include}>)
target_compile_features(dialora_dev_core INTERFACE cxx_std_20)
target_link_libraries(dialora_dev_core INTERFACE
  $<INSTALL_INTERFACE:${FREETYPE_LIBRARIES};${FONTCONFIG_LIBRARIES};${LIBPNG_LIBRARIES};${CMAKE_DL_LIBS}>)

# The x11 host and the entry point (main): a program on the desktop.
dialora_dev_archive(dialora_dev_x11 x11 dialora-x11 dlr_host_x11 dlr_afx_main)
target_link_libraries(dialora_dev_x11 INTERFACE
  $<INSTALL_INTERFACE:Dialora::core;${XCB_LIBRARIES};${XKBCOMMON_LIBRARIES};${CMAKE_DL_LIBS}>)
add_library(dialora_dev_framework INTERFACE)
set_target_properties(dialora_dev_framework PROPERTIES EXPORT_NAME framework)
target_link_libraries(dialora_dev_framework INTERFACE $<INSTALL_INTERFACE:Dialora::x11;Dialora::core>)

# The controls need the framework, not a host: they go with either.
dialora_dev_archive(dialora_dev_controls controls dialora-controls dlr_controls dlr_anglemath dlr_linkcommand)
target_include_directories(dialora_dev_controls INTERFACE $<INSTALL_INTERFACE:${dialora_dev_include}/controls>)
target_link_libraries(dialora_dev_controls INTERFACE $<INSTALL_INTERFACE:Dialora::core>)

# The in-memory host behind HeadlessScreen, for a program's own tests.
dialora_dev_archive(dialora_dev_headless headless dialora-headless dlr_afx_headless dlr_host_headless)
target_link_libraries(dialora_dev_headless INTERFACE $<INSTALL_INTERFACE:Dialora::core;${LIBPNG_LIBRARIES}>)

set(dialora_dev_targets dialora_dev_core dialora_dev_x11 dialora_dev_framework dialora_dev_controls
  dialora_dev_headless)
install(TARGETS ${dialora_dev_targets} EXPORT DialoraTargets
  ARCHIVE DESTINATION ${DIALORA_DEV_LIBDIR} COMPONENT dev)
install(EXPORT DialoraTargets NAMESPACE Dialora:: DESTINATION ${dialora_dev_cmake} COMPONENT dev)

# The headers: the public ones, the controls' (their sources stay behind),
# the test screen's. No area's include/dlr/ and no host header.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/include/ DESTINATION ${dialora_dev_include}
  COMPONENT dev FILES_MATCHING PATTERN "*.h")
# The link label's command assembly is a step of its own opening, no
# interface: its header stays behind.
foreach(control anglebox hyperlink)
  file(GLOB headers ${PROJECT_SOURCE_DIR}/controls/${control}/*.h)
  list(FILTER headers EXCLUDE REGEX "/hyperlink/LinkCommand\\.h$")
  install(FILES ${headers} DESTINATION ${dialora_dev_include}/controls/${control} COMPONENT dev)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/platform/afx/headless/include/headless/HeadlessScreen.h
  DESTINATION ${dialora_dev_include}/headless COMPONENT dev)

# The package's configuration: same-major versions are compatible.
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/DialoraConfig.cmake.in
  ${CMAKE_BINARY_DIR}/dev/DialoraConfig.cmake
  INSTALL_DESTINATION ${dialora_dev_cmake}
  PATH_VARS dialora_dev_include)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/dev/DialoraConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/dev/DialoraConfig.cmake ${CMAKE_BINARY_DIR}/dev/DialoraConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/DialoraAddResources.cmake ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
  DESTINATION ${dialora_dev_cmake} COMPONENT dev)

# pkg-config: the desktop program's libraries with the controls; static, so
# the libraries under them are required, not private.
list(JOIN DIALORA_XCB_MODULES " " dialora_pc_requires)
string(APPEND dialora_pc_requires " xkbcommon xkbcommon-x11 freetype2 fontconfig libpng")
# Relocatable: the prefix is found from the file's own folder.
file(RELATIVE_PATH dialora_pc_up /p/${DIALORA_DEV_LIBDIR}/pkgconfig /p)
string(REGEX REPLACE "/$" "" dialora_pc_up "${dialora_pc_up}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/dialora.pc.in ${CMAKE_BINARY_DIR}/dev/dialora.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dev/dialora.pc DESTINATION ${DIALORA_DEV_LIBDIR}/pkgconfig COMPONENT dev)

# The same machine-readable licence and changelog as the program's package.
install(FILES ${copyright_file} ${CMAKE_BINARY_DIR}/desktop/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dialora-dev
  COMPONENT dev)
# Debug information stays in the build: the archives ship stripped of it,
# as the distribution's own tools strip static libraries.
install(CODE "
  file(GLOB archives \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DIALORA_DEV_LIBDIR}/libdialora*.a\")
  if(CMAKE_INSTALL_DO_STRIP AND archives)
    execute_process(COMMAND ${CMAKE_STRIP} --strip-debug --enable-deterministic-archives
      --remove-section=.comment --remove-section=.note \${archives} COMMAND_ERROR_IS_FATAL ANY)
  endif()" COMPONENT dev)

# ---- Debian package: dialora-dev beside dialora -------------------------------
# Components make one package each; what installs without a component is the
# program's package.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified dev)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME dialora)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME dialora-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)
# The program's package for the Windows directory (its exact version is
# added at packaging time, PackageTime.cmake), the -dev packages of what the
# static libraries link, the resource compiler for dialora_add_resources.
set(CPACK_DIALORA_DEV_DEPENDS
  "llvm, libfreetype-dev, libfontconfig-dev, libpng-dev, libxcb1-dev, libxcb-shm0-dev, libxcb-xkb-dev, libxcb-render0-dev, libxcb-render-util0-dev, libxcb-cursor-dev, libxcb-icccm4-dev, libxcb-ewmh-dev, libxcb-xrm-dev, libxcb-keysyms1-dev, libxkbcommon-x11-dev")
set(CPACK_COMPONENT_DEV_DESCRIPTION
  "framework layer and controls of Dialora, for other programs\n"
  "The headers, static libraries, CMake package and pkg-config file of the\n"
  "layer Dialora is written on: a classic Windows-style application framework\n"
  "and system interface that draws real windows on an X server, with the\n"
  "dial and link-label controls, for building dialogs of one's own.")
string(JOIN "" CPACK_COMPONENT_DEV_DESCRIPTION ${CPACK_COMPONENT_DEV_DESCRIPTION})
# The descriptions' summaries and the exact version dialora-dev depends on
# are settled at packaging time, from the final CPACK_ variables.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageTime.cmake)
