# cmake -DRES=<file.res> -DOUT=<file.cpp> -P EmbedResources.cmake
# Writes the C++ file that holds the bytes of a .res as the module's
# resources: the system layer finds them at start through
# dlr_embedded_resources().
file(READ "${RES}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${RES} is empty")
endif()
# 16 bytes a line: "0x.., " each.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
get_filename_component(name "${RES}" NAME)
file(WRITE "${OUT}.tmp"
  "// Generated from ${name} by EmbedResources.cmake; do not edit.\n"
  "#include <cstdint>\n#include <span>\n\n"
  "namespace {\nalignas(16) const std::uint8_t kResources[] = {\n  ${bytes}\n};\n}  // namespace\n\n"
  "std::span<const std::uint8_t> dlr_embedded_resources() { return kResources; }\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
