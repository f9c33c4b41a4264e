#pragma once

#include <string>
#include <string_view>

namespace tovrel {

// The network filter's state as its native side reports it, in declaration order.
enum class FilterState {
    unknown,
    notInApplications,
    notInstalled,
    installing,
    awaitingApproval,
    needsReboot,
    disabled,
    filtering,
    error,
};

// "notInApplications", "notInstalled", …; "unknown" for `unknown`.
std::string_view channelString(FilterState state);
// The state a channel string names; `unknown` for any other text.
FilterState filterStateFromChannel(std::string_view text);

// What asking for the filter does in a state.
enum class FilterNudge { nothing, install, enable };
FilterNudge nudgeFor(FilterState state);

// The filter's last known status; the initial one is (`unknown`, "", false).
struct FilterStatus {
    FilterState state = FilterState::unknown;
    std::string detail;
    bool inApplications = false;

    bool operator==(const FilterStatus&) const = default;
};

}  // namespace tovrel
