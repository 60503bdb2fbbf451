# Read by cpack (CPACK_PROJECT_CONFIG_FILE) once every CPACK_ variable is
# known, whatever order the project set them in.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# The program's package keeps the project's summary and description, the
# developer package has its own (CPACK_COMPONENT_DEV_DESCRIPTION): each
# summary is the first line of its description, as CPack would otherwise give
# both packages the one summary.
if(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
  set(CPACK_COMPONENT_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
endif()

# dialora-dev depends on exactly the program's package version, epoch and
# Debian revision included when the project sets them.
set(program_version "${CPACK_PACKAGE_VERSION}")
if(CPACK_DEBIAN_PACKAGE_VERSION)
  set(program_version "${CPACK_DEBIAN_PACKAGE_VERSION}")
endif()
if(CPACK_DEBIAN_PACKAGE_RELEASE)
  string(APPEND program_version "-${CPACK_DEBIAN_PACKAGE_RELEASE}")
endif()
if(CPACK_DEBIAN_PACKAGE_EPOCH)
  set(program_version "${CPACK_DEBIAN_PACKAGE_EPOCH}:${program_version}")
endif()
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "dialora (= ${program_version}), ${CPACK_DIALORA_DEV_DEPENDS}")
