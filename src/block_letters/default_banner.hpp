#pragma once

#include <string>

namespace quorvane {

// The built-in banner: "QUORVANE" in the block letters of this font, six
// lines separated by "\n", UTF-8. The settings start with it, and the effect
// library's tests and tools play it without the rest of the program.
extern const std::string DEFAULT_ASCII_ART;

}  // namespace quorvane
