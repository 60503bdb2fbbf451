# Read by cpack (CPACK_PROJECT_CONFIG_FILE) once every CPACK_ variable is
# known: the program's package keeps the project's summary and description,
# the developer package has its own (CPACK_COMPONENT_DEV_DESCRIPTION), each
# summary the first line of its description.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_PACKAGE_DESCRIPTION_SUMMARY)
  set(CPACK_COMPONENT_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
endif()
