# Resource scripts and resources linked into executables. The bytes of a
# .res become a C++ file through EmbedResources.cmake, which the developer
# package's dialora_add_resources runs too.

set(DIALORA_RESOURCES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)

# dialora_compile_rc(<target> <script.rc> <output.res>
#                    [DEPENDS <files or targets...>] [INCLUDES <dirs...>])
# Compiles a resource script with the resource compiler into a .res file
# (narrow strings in code page 1252, the layer's ANSI code page),
# built by the (always built) custom target <target>. Files the script names
# (icons, cursors, bitmaps) are looked up beside the script and in INCLUDES;
# list generated ones under DEPENDS.
function(dialora_compile_rc target rc output)
  cmake_parse_arguments(RC "" "" "DEPENDS;INCLUDES" ${ARGN})
  get_filename_component(rc "${rc}" ABSOLUTE)
  get_filename_component(outdir "${output}" DIRECTORY)
  set(includes)
  foreach(dir ${RC_INCLUDES})
    list(APPEND includes /I ${dir})
  endforeach()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    # "--": an absolute script path such as /c... would otherwise read as an option.
    COMMAND ${LLVM_RC} /C 1252 /FO ${output} ${includes} -- ${rc}
    DEPENDS ${rc} ${RC_DEPENDS}
    COMMENT "Compiling resources ${rc}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

# dialora_embed_resources(<target> <file.res> <depends target>)
# Links the bytes of a .res into executable <target> as the resources of
# its module: the system layer finds them at start through
# dlr_embedded_resources(). <depends target> builds the .res.
function(dialora_embed_resources target res depends)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DRES=${res} -DOUT=${out} -P ${DIALORA_RESOURCES_SCRIPT}
    DEPENDS ${res} ${depends} ${DIALORA_RESOURCES_SCRIPT}
    COMMENT "Embedding ${res} in ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  add_dependencies(${target} ${depends})
endfunction()

# dialora_draw_art(<var> <output dir> <name.ext.art>...)
# Turns text drawings into the icon, cursor and bitmap files a resource
# script names (sizes.ico.art gives <output dir>/sizes.ico); <var> receives
# the files made, for DEPENDS of dialora_compile_rc.
function(dialora_draw_art var outdir)
  set(outputs)
  foreach(art ${ARGN})
    get_filename_component(art "${art}" ABSOLUTE)
    get_filename_component(name "${art}" NAME)
    string(REGEX REPLACE "\\.art$" "" name "${name}")
    set(out ${outdir}/${name})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
      COMMAND dlr_iconc ${art} ${out}
      DEPENDS dlr_iconc ${art}
      COMMENT "Drawing ${name}"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  set(${var} ${outputs} PARENT_SCOPE)
endfunction()
