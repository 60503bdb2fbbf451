# dialora_add_resources(<target> <file.rc> [INCLUDES <dirs...>] [DEPENDS <files...>])
# Compiles a resource script with llvm-rc (narrow strings in code page 1252,
# the layer's ANSI code page) and embeds the result in executable <target>
# as the resources of its module, where the layer finds its dialogs, icons
# and strings. The script may include <winres.h> (styles, dialog results,
# languages) and headers beside it or in INCLUDES; list files it names that
# the build makes (icons, bitmaps) under DEPENDS. One script per executable.

set(DIALORA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)

function(dialora_add_resources target rc)
  cmake_parse_arguments(RC "" "" "INCLUDES;DEPENDS" ${ARGN})
  if(NOT TARGET ${target})
    message(FATAL_ERROR "dialora_add_resources: no target ${target}")
  endif()
  # A module has one set of resources: a second script would define them twice.
  get_target_property(previous ${target} DIALORA_RESOURCE_SCRIPT)
  if(previous)
    message(FATAL_ERROR "dialora_add_resources: ${target} already has ${previous}; one script per executable "
                        "(#include the others in it)")
  endif()
  set_target_properties(${target} PROPERTIES DIALORA_RESOURCE_SCRIPT "${rc}")
  find_program(DIALORA_LLVM_RC NAMES llvm-rc llvm-rc-16 llvm-rc-15 llvm-rc-14)
  if(NOT DIALORA_LLVM_RC)
    message(FATAL_ERROR "dialora_add_resources needs llvm-rc (Debian: the llvm package)")
  endif()
  get_filename_component(rc "${rc}" ABSOLUTE)
  get_filename_component(rc_dir "${rc}" DIRECTORY)
  get_filename_component(rc_name "${rc}" NAME_WE)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(res ${out_dir}/${rc_name}.res)
  set(cpp ${out_dir}/${rc_name}.cpp)
  set(includes /I ${rc_dir} /I ${DIALORA_INCLUDE_DIR})
  foreach(dir ${RC_INCLUDES})
    get_filename_component(dir "${dir}" ABSOLUTE)
    list(APPEND includes /I ${dir})
  endforeach()
  # The headers the script includes are dependencies too.
  file(GLOB headers ${rc_dir}/*.h)
  add_custom_command(OUTPUT ${res}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    # "--": an absolute script path such as /c... would otherwise read as an option.
    COMMAND ${DIALORA_LLVM_RC} /C 1252 /FO ${res} ${includes} -- ${rc}
    DEPENDS ${rc} ${headers} ${RC_DEPENDS}
    COMMENT "Compiling resources ${rc_name}.rc"
    VERBATIM)
  add_custom_command(OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DRES=${res} -DOUT=${cpp} -P ${DIALORA_EMBED_SCRIPT}
    DEPENDS ${res} ${DIALORA_EMBED_SCRIPT}
    COMMENT "Embedding ${rc_name}.res in ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${cpp})
endfunction()
