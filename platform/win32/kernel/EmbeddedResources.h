// The resources linked into the executable. cmake/EmbedResources.cmake
// (run by dialora_embed_resources and the package's dialora_add_resources)
// generates the definition; the declaration is weak so that a program
// without resources links, and then the function is absent.
#pragma once

#include <cstdint>
#include <span>

[[gnu::weak]] std::span<const std::uint8_t> dlr_embedded_resources();
