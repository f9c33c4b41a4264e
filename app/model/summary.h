#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/app_traffic.h"

namespace tovrel {

// Bytes sent to one operator name, over all its destinations.
struct OperatorTotal {
    std::string operatorName;
    std::optional<std::string> operatorCc;  // of the last destination added under this name
    int64_t sent = 0;

    bool operator==(const OperatorTotal&) const = default;
};

// Where the data went by operator jurisdiction, for the summary pane and the menu-bar meter.
struct Summary {
    int64_t liveSent = 0;  // live list, non-LOCAL destinations
    int64_t liveReceived = 0;
    int64_t eeaSent = 0;  // period list, per jurisdiction class
    int64_t usSent = 0;
    int64_t otherSent = 0;
    int64_t unmappedSent = 0;
    int64_t localSent = 0;
    int64_t eeaReceived = 0;
    int64_t usReceived = 0;
    int64_t otherReceived = 0;
    int64_t unmappedReceived = 0;
    int64_t localReceived = 0;
    std::vector<OperatorTotal> topOperators;  // at most five, most sent first, ties by name

    bool operator==(const Summary&) const = default;

    // What left the computer.
    int64_t sent() const { return eeaSent + usSent + otherSent + unmappedSent; }
    int64_t moved() const { return sent() + localSent; }

    static Summary of(const std::vector<AppTraffic>& periodList,
                      const std::vector<AppTraffic>& liveList);
};

inline constexpr std::size_t kTopOperatorCount = 5;

}  // namespace tovrel
