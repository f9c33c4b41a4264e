#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tovrel {

struct Destination;

// The key under which traffic is counted: where it went and to whom. A LOCAL destination always
// has no operatorCc, so it never counts towards a jurisdiction.
struct TrafficDestination {
    std::string serverCc;                   // ISO code, "LOCAL" or "??"
    std::optional<std::string> operatorCc;  // none for LOCAL, "??" and unmapped
    std::string operatorName;

    // Equality (and the hash) use all three fields; a missing operatorCc differs from "??".
    bool operator==(const TrafficDestination&) const = default;

    // The carried part of a lookup result.
    static TrafficDestination from(const Destination& destination);

    // "serverCc|operatorCc|operatorName", "??" standing in for a missing operatorCc; also the
    // record's text form. Distinct destinations can share a key (missing vs "??").
    std::string key() const;
    bool isLocalNetwork() const;
};

}  // namespace tovrel

template <>
struct std::hash<tovrel::TrafficDestination> {
    std::size_t operator()(const tovrel::TrafficDestination& d) const noexcept;
};
