/*
 * Condenses an app's traffic record into one chip. A single pass splits the sent bytes into EEA,
 * per-country and unattributed sums; the named sums are then ranked for the tooltip, and the
 * chip's kind is chosen from the same figures. Unattributed bytes stay in the total, so they lower
 * every named share.
 */
#include "app/ui/values/sent_to_chip.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/model/country_of.h"
#include "app/model/saturating.h"
#include "core/dimensions/eea_countries.h"

namespace tovrel {
namespace {

struct Entry {
    std::string name;
    int64_t bytes;
};

constexpr std::string_view kEea = "EEA";

}  // namespace

std::string chipPercent(int64_t part, int64_t whole) {
    if (part < 1 || whole < 1) return "0%";
    // 5 of 1000 gives 0.5, which rounds up to "1%"; 996 of 1000 gives 99.6 and is held at "99%",
    // so "100%" means the whole.
    const double x = static_cast<double>(part) * 100.0 / static_cast<double>(whole);
    if (x < 0.5) return "<1%";
    if (part < whole && x >= 99.5) return "99%";
    return std::to_string(static_cast<int64_t>(std::round(x))) + "%";
}

std::optional<SentToChip> SentToChip::of(const AppTraffic& record, MapView view) {
    int64_t total = 0;
    int64_t unattributed = 0;
    int64_t eea = 0;
    bool localMoved = false;
    CountryBytes others;
    for (const auto& [destination, bytes] : record.destinations) {
        // Local traffic stays out of the total and is only remembered as a flag, which matters
        // when nothing was sent further.
        if (destination.isLocalNetwork()) {
            localMoved = localMoved || bytes.sent != 0 || bytes.received != 0;
            continue;
        }
        addSaturating(total, bytes.sent);
        const auto code = countryOf(destination, view);
        if (!code) {
            addSaturating(unattributed, bytes.sent);
        } else if (isEeaCountry(*code)) {
            addSaturating(eea, bytes.sent);
        } else {
            addSaturating(others[*code], bytes.sent);
        }
    }

    if (total == 0) {
        if (!localMoved) return std::nullopt;
        return SentToChip{"Local", ChipKind::local, "Local 100%", 1.0};
    }
    if (total == unattributed) return std::nullopt;

    std::vector<Entry> entries;
    if (eea > 0) entries.push_back({std::string(kEea), eea});
    for (const auto& [code, bytes] : others) entries.push_back({code, bytes});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Equal amounts fall back to the name, so the tooltip's order is settled by the data
        // alone.
        if (a.bytes != b.bytes) return a.bytes > b.bytes;
        return a.name < b.name;
    });

    std::string tooltip;
    for (const auto& entry : entries) {
        if (!tooltip.empty()) tooltip += ", ";
        tooltip += entry.name + " " + chipPercent(entry.bytes, total);
    }
    if (unattributed > 0) {
        if (!tooltip.empty()) tooltip += ", ";
        tooltip += "?? " + chipPercent(unattributed, total);
    }

    const auto ratio = [total](int64_t part) {
        return static_cast<double>(part) / static_cast<double>(total);
    };
    if (eea == total) {
        return SentToChip{"EEA " + chipPercent(eea, total), ChipKind::home, tooltip, 1.0};
    }
    // Needs strictly more than half. With US 64 and EEA 36 the chip reads "US 64%"; at 50 each, 50
    // * 2 > 100 fails and the chip is mixed.
    if (!entries.empty() && entries.front().name != kEea && entries.front().bytes * 2 > total) {
        const Entry& first = entries.front();
        return SentToChip{first.name + " " + chipPercent(first.bytes, total), ChipKind::external,
                          tooltip, ratio(first.bytes)};
    }
    // A mix names the EEA share even when that is nothing: US 40, CN 35 and JP 25 give "EEA 0%"
    // and a share of 0.
    return SentToChip{"EEA " + chipPercent(eea, total), ChipKind::mixed, tooltip, ratio(eea)};
}

}  // namespace tovrel
