#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace tovrel {

// Hash and equality over std::string and std::string_view alike.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

struct TextEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

}  // namespace tovrel
