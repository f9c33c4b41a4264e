#pragma once

#include <string_view>

namespace tovrel {

// Whether `bytes` is well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no truncated sequence.
bool isStrictUtf8(std::string_view bytes);

}  // namespace tovrel
