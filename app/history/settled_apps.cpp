/*
 * Groups the summed traffic by app and keeps recent groupings in a few slots, one per query. On a
 * miss, groupFor() picks a slot to overwrite, and regroup() builds the new answer while taking
 * unchanged destination maps from the old one.
 */
#include "app/history/settled_apps.h"

#include <utility>

namespace tovrel {

const SettledGroup& SettledApps::groupFor(const Query& query, const Tables& tables) {
    Slot* victim = &m_slots[0];
    for (Slot& slot : m_slots) {
        if (slot.query && *slot.query == query) {
            slot.lastUse = ++m_uses;
            return slot.group;
        }
        // An empty slot beats a used one; otherwise the smallest lastUse wins. The loop runs on
        // because a match may still follow.
        if (!slot.query || (victim->query && slot.lastUse < victim->lastUse)) victim = &slot;
    }
    // The least used slot is, on a minute turn, this query's own previous answer.
    const bool comparable = victim->query && victim->query->keyGeneration == query.keyGeneration;
    // The old group must still be in place here, since regroup() moves maps out of it before the
    // assignment replaces it.
    victim->group = regroup(tables, victim->group, comparable);
    victim->query = query;
    victim->lastUse = ++m_uses;
    return victim->group;
}

SettledGroup SettledApps::regroup(const Tables& tables, SettledGroup& previous, bool comparable) {
    const BucketSums sums = tables.sums();
    SettledGroup group;
    group.indexOfApp.assign(tables.appCount, SettledGroup::kNone);
    group.holdsKey.assign(tables.keys.size(), 0);
    for (const uint32_t key : sums.order()) {
        const uint32_t app = tables.keys[key].app;
        uint32_t& index = group.indexOfApp[app];
        if (index == SettledGroup::kNone) {
            index = static_cast<uint32_t>(group.apps.size());
            group.apps.emplace_back().app = app;
        }
        SettledApp& settled = group.apps[index];
        settled.keys.push_back(key);
        settled.sums.push_back(sums.at(key));
        settled.total += sums.at(key);
        group.holdsKey[key] = 1;
    }
    for (SettledApp& settled : group.apps) {
        // Indices are compared only within one key generation. Keys, their order and their sums
        // must all match before a map is reused.
        const uint32_t before = comparable ? previous.indexOf(settled.app) : SettledGroup::kNone;
        if (before != SettledGroup::kNone && previous.apps[before].keys == settled.keys &&
            previous.apps[before].sums == settled.sums) {
            settled.destinations = std::move(previous.apps[before].destinations);
            continue;
        }
        settled.destinations.reserve(settled.keys.size());
        for (std::size_t i = 0; i < settled.keys.size(); ++i) {
            settled.destinations.try_emplace(
                tables.destinations[tables.keys[settled.keys[i]].destination], settled.sums[i]);
        }
    }
    return group;
}

}  // namespace tovrel
