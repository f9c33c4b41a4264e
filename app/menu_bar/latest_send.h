#pragma once

#include <optional>
#include <string>

#include "app/model/app_traffic.h"

namespace tovrel {

// The destination that received the most data from this computer in the latest live window in
// which anything was sent.
struct LatestSend {
    std::optional<std::string> operatorCc;
    std::string operatorName;

    bool operator==(const LatestSend&) const = default;

    // "Operator unknown" without a jurisdiction, else the country's display name.
    std::string countryLine() const;
};

// Over all apps of the live list: bytes sent per destination, LOCAL servers and empty entries
// left out; the destination with the most, ties by operator name ascending. None when nothing
// was sent beyond this computer.
std::optional<LatestSend> latestSend(const std::vector<AppTraffic>& liveList);

}  // namespace tovrel
