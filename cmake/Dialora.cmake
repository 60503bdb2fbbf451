# Project helpers shared by every folder.

# Adds the sources of one folder (and nothing below it) to a target.
function(dialora_glob_sources target dir)
  file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  target_sources(${target} PRIVATE ${srcs})
endfunction()

# dialora_add_test(<name> LABELS <labels...> SOURCES <files...> LIBS <libs...>
#                  [ENV <var=value...>] [PROPERTIES <name value...>])
# A GoogleTest executable; every test case becomes a CTest test. PROPERTIES
# are further CTest properties of each case (fixtures, locks, timeouts).
function(dialora_add_test name)
  cmake_parse_arguments(T "" "" "LABELS;SOURCES;LIBS;ENV;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/env/TestEnvironment.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} dlr_test_support GTest::gtest_main GTest::gmock)
  # The environment is compiled in: a list of variables does not survive
  # test discovery's properties.
  set(env ${DIALORA_TEST_ENV} ${T_ENV})
  list(JOIN env "|" env_text)
  target_compile_definitions(${name} PRIVATE "DIALORA_TEST_ENVIRONMENT=\"${env_text}\"")
  include(GoogleTest)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}" ${T_PROPERTIES})
endfunction()
