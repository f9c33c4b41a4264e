#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/history/period.h"

namespace tovrel {

// One entry of the period menu, in order from the top.
struct PeriodMenuEntry {
    enum class Kind { period, divider, export_ };

    Kind kind = Kind::period;
    std::optional<Period> period;  // for period entries
    std::string label;
    bool current = false;  // a check mark and a semi-bold label
    // The period reaches further back than the history held; it can still be chosen.
    bool faint = false;
    double height = 0;  // 32, or 9 for dividers

    bool operator==(const PeriodMenuEntry&) const = default;
};

// `all`, a divider, the periods from the longest to the shortest, a divider, and "Export".
// `heldMs` is how far back the history reaches (now minus its oldest time), none while empty.
std::vector<PeriodMenuEntry> periodMenuEntries(Period current, std::optional<int64_t> heldMs);

}  // namespace tovrel
