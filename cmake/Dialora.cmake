# Project helpers shared by every folder.

# Adds the sources of one folder (and nothing below it) to a target.
function(dialora_glob_sources target dir)
  file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  target_sources(${target} PRIVATE ${srcs})
endfunction()

# dialora_add_test(<name> LABELS <labels...> SOURCES <files...> LIBS <libs...>)
# A GoogleTest executable; every test case becomes a CTest test.
function(dialora_add_test name)
  cmake_parse_arguments(T "" "" "LABELS;SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} dlr_test_support GTest::gtest_main GTest::gmock)
  include(GoogleTest)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${DIALORA_TEST_ENV};${T_ENV}")
endfunction()
