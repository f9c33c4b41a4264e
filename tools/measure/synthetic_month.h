#pragma once

#include <cstdint>

#include "app/history/history_changes.h"

namespace tovrel {

// A busy month of history as one change set: 200 apps, 3,000 destinations, 720 hour buckets
// of 150 entries and 1,440 minute buckets of 40 entries before `nowMs`. Deterministic.
HistoryChanges syntheticMonth(int64_t nowMs);

}  // namespace tovrel
