/*
 * Pairs a destination scope with a minimum amount of traffic as one value that can be compared,
 * tested for having no effect and copied with changes.
 */
#pragma once

#include <optional>

#include "app/model/destination_scope.h"
#include "app/model/size_floor.h"

namespace tovrel {

// The filter menu's choice. The default, (any, any), filters nothing.
struct TrafficFilter {
    DestinationScope scope = DestinationScope::any;
    SizeFloor floor = SizeFloor::any;

    bool operator==(const TrafficFilter&) const = default;

    bool isEmpty() const { return scope == DestinationScope::any && floor == SizeFloor::any; }

    // An argument of nullopt keeps the current value: copyWith(std::nullopt, SizeFloor::mb1)
    // changes the floor alone.
    TrafficFilter copyWith(std::optional<DestinationScope> newScope,
                           std::optional<SizeFloor> newFloor = std::nullopt) const {
        return {newScope.value_or(scope), newFloor.value_or(floor)};
    }
};

}  // namespace tovrel
