#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovrel {

// Lower case for matching UTF-8 text: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic
// capitals are folded, which covers every country and operator name the app shows. Other
// characters, and bytes that are not valid UTF-8, pass through unchanged.
std::string lowerCase(std::string_view text);

// Characters as the user sees them count: code points, not bytes. Stray continuation bytes are
// not counted.
std::size_t characterCount(std::string_view text);

// The text without leading and trailing ASCII white space.
std::string_view trimmed(std::string_view text);

bool isAsciiSpace(char c);

}  // namespace tovrel
