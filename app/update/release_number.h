#pragma once

#include <string>
#include <string_view>

namespace tovrel {

// The leading dotted number of a version text: "1.0.3 (9)" gives "1.0.3"; a text that does
// not start with one (after white space) is returned whole.
std::string releaseNumber(std::string_view versionText);

// True when `text`, trimmed, is a dotted version: digits, then any number of "." and digits.
bool isDottedVersion(std::string_view text);

// Whether `release` is a later version than `current`, position by position, a missing
// position counting as 0; false when either is not a dotted version.
bool isNewer(std::string_view release, std::string_view current);

}  // namespace tovrel
