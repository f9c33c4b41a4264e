#pragma once

#include <string_view>

namespace tovrel {

// The product site's home page: the update check reads its JSON-LD, and its host is the only
// one download addresses may point at.
inline constexpr std::string_view kReleasePage = "https://tovrel.app/";

}  // namespace tovrel
