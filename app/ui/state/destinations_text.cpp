/*
 * Orders pointers to the record's destination entries, which leaves the record itself untouched,
 * and then writes the entries out as plain text in that order.
 */
#include "app/ui/state/destinations_text.h"

#include <algorithm>
#include <vector>

namespace tovrel {

std::string destinationsText(const AppTraffic& record) {
    std::vector<const DestinationBytes::value_type*> entries;
    entries.reserve(record.destinations.size());
    // The pointers stay valid because the record is not changed while they are in use.
    for (const auto& entry : record.destinations) entries.push_back(&entry);
    // Stable, so equal totals keep the record's first-appearance order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) {
        return a->second.total() > b->second.total();
    });

    std::string text = record.app.name + '\n';
    for (const auto* entry : entries) {
        const TrafficDestination& destination = entry->first;
        text += destination.serverCc;
        text += '\t';
        // The placeholder keeps a missing country from leaving its field empty.
        text += destination.operatorCc.value_or("--");
        text += '\t';
        text += destination.operatorName;
        text += '\t';
        // Byte counts are written as plain digits, without a unit or grouping.
        text += std::to_string(entry->second.sent);
        text += '\t';
        text += std::to_string(entry->second.received);
        text += '\n';
    }
    return text;
}

}  // namespace tovrel
