#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/model/app_traffic.h"
#include "app/model/map_view.h"

namespace tovrel {

enum class ChipKind { local, home, external, mixed };

// Where an app's outgoing data went at a glance: the EEA, one foreign country, a mix, or
// nowhere but this computer. Only bytes sent count; home is always the EEA.
struct SentToChip {
    std::string label;  // "EEA 72%", "US 64%", "Local"
    ChipKind kind = ChipKind::mixed;
    std::string tooltip;  // "EEA 60%, US 38%, ?? 2%"
    double share = 0.0;   // 0..1, the share the label names

    bool operator==(const SentToChip&) const = default;

    // None when nothing was sent beyond this computer and nothing moved with LOCAL
    // destinations, or when every byte sent went to a destination without a code in `view`.
    static std::optional<SentToChip> of(const AppTraffic& record, MapView view);
};

// A chip's whole percent: "0%" when either is below 1, "<1%" below 0.5%, "99%" for a part
// short of the whole that would round to 100, else rounded with halves away from zero.
std::string chipPercent(int64_t part, int64_t whole);

}  // namespace tovrel
