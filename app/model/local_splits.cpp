/*
 * Drops local destinations from app records and totals the rest, caching the outcome per
 * destination table. Both public calls advance m_call, fetch a split for each record through
 * splitOf, which stamps it with that number, and then let letGo sweep stale splits. The counter is
 * shared, so alternating the two calls keeps the splits of both alive.
 */
#include "app/model/local_splits.h"

#include <algorithm>
#include <memory>

#include "app/model/saturating.h"

namespace tovrel {

const LocalSplits::Split& LocalSplits::splitOf(const DestinationBytes& destinations) {
    auto [found, added] = m_splits.try_emplace(destinations.tableId());
    Split& split = found->second;
    split.lastCall = m_call;
    if (!added) return split;
    // Holding a copy also raises the table's share count, so a later change to a record's map goes
    // to a fresh table and this split stays true.
    split.table = destinations;
    for (const auto& [destination, bytes] : destinations) {
        if (destination.isLocalNetwork()) {
            split.hasLocal = true;
            continue;
        }
        addSaturating(split.nonLocal.sent, bytes.sent);
        addSaturating(split.nonLocal.received, bytes.received);
    }
    if (split.hasLocal) {
        for (const auto& [destination, bytes] : destinations) {
            if (!destination.isLocalNetwork()) split.kept.emplace(destination, bytes);
        }
    }
    return split;
}

void LocalSplits::letGo(std::size_t used) {
    if (m_splits.size() <= 2 * used + 64) return;
    // In call 7, a split last met in call 5 goes and one from call 6 stays.
    std::erase_if(m_splits, [&](const auto& entry) { return entry.second.lastCall + 1 < m_call; });
}

TrafficList LocalSplits::withoutLocal(const TrafficList& list) {
    if (!list) return list;
    ++m_call;
    // These pointers stay good while later records add splits, since unordered_map does not move
    // its elements, and letGo spares splits stamped in this call.
    std::vector<const Split*> splits;
    splits.reserve(list->size());
    bool anyLocal = false;
    for (const AppTraffic& record : *list) {
        splits.push_back(&splitOf(record.destinations));
        anyLocal = anyLocal || splits.back()->hasLocal;
    }
    letGo(list->size());
    if (!anyLocal) return list;

    auto stripped = std::make_shared<std::vector<AppTraffic>>();
    stripped->reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const AppTraffic& record = (*list)[i];
        const Split& split = *splits[i];
        if (!split.hasLocal) {
            stripped->push_back(record);
            continue;
        }
        // An app whose destinations were all local drops out of the list.
        if (split.kept.empty()) continue;
        AppTraffic& copy = stripped->emplace_back(record);
        copy.destinations = split.kept;
        copy.sent = split.nonLocal.sent;
        copy.received = split.nonLocal.received;
    }
    return stripped;
}

WindowTotals LocalSplits::totals(const std::vector<AppTraffic>& list) {
    ++m_call;
    WindowTotals totals;
    for (const AppTraffic& record : list) {
        const Split& split = splitOf(record.destinations);
        addSaturating(totals.sent, split.nonLocal.sent);
        addSaturating(totals.received, split.nonLocal.received);
    }
    letGo(list.size());
    return totals;
}

}  // namespace tovrel
