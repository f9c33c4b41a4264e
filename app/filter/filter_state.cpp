/*
 * Maps filter states to channel strings and back through one table, and picks the nudge for each
 * state. Both directions scan the same pairs, so they cannot disagree.
 */
#include "app/filter/filter_state.h"

#include <array>
#include <utility>

namespace tovrel {
namespace {

// `unknown` has no row: both lookups fall back to it, so the text "unknown" reads as `unknown`
// too. The size is written out, so a new state needs a row and a higher count.
constexpr std::array<std::pair<FilterState, std::string_view>, 8> kChannelStrings{{
    {FilterState::notInApplications, "notInApplications"},
    {FilterState::notInstalled, "notInstalled"},
    {FilterState::installing, "installing"},
    {FilterState::awaitingApproval, "awaitingApproval"},
    {FilterState::needsReboot, "needsReboot"},
    {FilterState::disabled, "disabled"},
    {FilterState::filtering, "filtering"},
    {FilterState::error, "error"},
}};

}  // namespace

std::string_view channelString(FilterState state) {
    for (const auto& [member, text] : kChannelStrings) {
        if (member == state) return text;
    }
    return "unknown";
}

FilterState filterStateFromChannel(std::string_view text) {
    for (const auto& [member, channel] : kChannelStrings) {
        if (channel == text) return member;
    }
    return FilterState::unknown;
}

FilterNudge nudgeFor(FilterState state) {
    switch (state) {
        case FilterState::notInstalled:
        case FilterState::awaitingApproval:
        case FilterState::error:
            return FilterNudge::install;
        case FilterState::disabled:
            return FilterNudge::enable;
        case FilterState::unknown:
        case FilterState::notInApplications:
        case FilterState::installing:
        case FilterState::needsReboot:
        case FilterState::filtering:
            return FilterNudge::nothing;
    }
    // Reached only by a value outside the enumerators. Without a default label, a compiler can
    // warn about a state the switch lacks.
    return FilterNudge::nothing;
}

}  // namespace tovrel
