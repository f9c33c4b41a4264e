#pragma once

#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace tovrel {

// One request to the filter helper and its answer, over its socket, waiting at most
// `timeoutMs`. `NoHelper` when nothing listens there (or the socket may not be used).
struct NoHelper {
    std::string why;
};
using HelperAnswer = std::variant<nlohmann::json, NoHelper>;

HelperAnswer askHelper(const std::string& socketPath, const std::string& method,
                       const nlohmann::json& argument = nullptr, int timeoutMs = 2000);

}  // namespace tovrel
