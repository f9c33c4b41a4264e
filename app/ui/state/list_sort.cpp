/*
 * Gives each record one number to sort by and lists the ids in that sequence. `sortedIds` works
 * out every key once before sorting, so comparisons only read stored values. The order's direction
 * applies to the keys alone, not to keyless records or to ties.
 */
#include "app/ui/state/list_sort.h"

#include <algorithm>

#include "app/model/saturating.h"
#include "app/ui/values/sent_to_chip.h"

namespace tovrel {

std::optional<double> sortKey(const AppTraffic& record, const ListOrder& order, MapView view) {
    if (!order.column) return record.rate;
    switch (*order.column) {
        case SortColumn::out:
            return static_cast<double>(record.sent);
        case SortColumn::inbound:
            return static_cast<double>(record.received);
        case SortColumn::sentTo:
            break;
    }
    const auto chip = SentToChip::of(record, view);
    if (!chip) return std::nullopt;
    switch (chip->kind) {
        case ChipKind::local:
            return 0.0;
        case ChipKind::home:
            return 1.0;
        case ChipKind::mixed:
            // For shares between 0 and 1, mixed falls in 2 to 3 and external in 3 to 4. A share of
            // 0.25 gives 2.75 when mixed and 3.25 when external, so the kinds do not interleave.
            return 3.0 - chip->share;
        case ChipKind::external:
            return 3.0 + chip->share;
    }
    return std::nullopt;
}

std::vector<std::string> sortedIds(const std::vector<AppTraffic>& records, const ListOrder& order,
                                   MapView view) {
    struct Entry {
        const AppTraffic* record;
        std::optional<double> key;
    };
    std::vector<Entry> entries;
    for (const AppTraffic& record : records) {
        // The saturating sum keeps two huge counts from overflowing.
        if (saturatingAdd(record.sent, record.received) > 0) {
            entries.push_back({&record, sortKey(record, order, view)});
        }
    }
    // The default order ignores `descending`.
    const bool largestFirst = !order.column || order.descending;
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        // Settled before the direction is looked at, which keeps keyless records last both ways.
        if (a.key.has_value() != b.key.has_value()) return a.key.has_value();
        if (a.key && *a.key != *b.key) return largestFirst ? *a.key > *b.key : *a.key < *b.key;
        // Names run upwards even when the keys run downwards.
        return a.record->app.name < b.record->app.name;
    });
    std::vector<std::string> ids;
    ids.reserve(entries.size());
    for (const Entry& entry : entries) ids.push_back(entry.record->app.id);
    return ids;
}

}  // namespace tovrel
