#pragma once

#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>

namespace tovrel::testing {

// The two nettop line patterns as regular expressions: the definition that the hand-written
// matchers must reproduce exactly.
struct NettopReference {
    std::regex connection{R"(^(tcp|udp)[46]\s+(\S+?)[:.](\d+)<->(\S+?)[:.](\d+)$)"};
    std::regex process{R"(^(.+)\.(\d+)$)"};

    // Groups 4 and 5 of the connection pattern.
    std::optional<std::pair<std::string, std::string>> matchConnection(std::string_view f) const {
        std::match_results<std::string_view::const_iterator> m;
        if (!std::regex_search(f.begin(), f.end(), m, connection)) return std::nullopt;
        return std::pair{m.str(4), m.str(5)};
    }
    // Groups 1 and 2 of the process pattern.
    std::optional<std::pair<std::string, std::string>> matchProcess(std::string_view f) const {
        std::match_results<std::string_view::const_iterator> m;
        if (!std::regex_search(f.begin(), f.end(), m, process)) return std::nullopt;
        return std::pair{m.str(1), m.str(2)};
    }
};

}  // namespace tovrel::testing
