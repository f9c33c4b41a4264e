#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace tovrel {

inline constexpr std::string_view kMissingDatabaseNotice =
    "ipinfo_lite.mmdb not found. Run tools/data/fetch_ipinfo.sh with your IPINFO_TOKEN.";

// The settings panel's line on what is being monitored. `sourceName` names the flow source
// ("nettop" on macOS).
std::string monitoringLine(const std::optional<std::string>& notice, bool starting,
                           std::string_view sourceName);

// The notice for a failure while starting the feed: a malformed database or operator table
// reads "FormatException: " and the message; anything else its own message.
std::string startFailureText(const std::exception_ptr& failure);

// The notice for an error on the traffic stream (the flow source's repeated failures).
std::string streamFailureText(std::string_view message);

}  // namespace tovrel
