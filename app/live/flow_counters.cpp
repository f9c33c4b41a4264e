/*
 * Subtracts two counter readings, saturating at the largest int64_t on overflow and giving 0 for a
 * fall.
 */
#include "app/live/flow_counters.h"

#include <limits>

namespace tovrel {

int64_t counterGrowth(int64_t now, int64_t before) {
    int64_t delta = 0;
    if (__builtin_sub_overflow(now, before, &delta)) {
        return now > before ? std::numeric_limits<int64_t>::max() : 0;
    }
    return delta > 0 ? delta : 0;
}

}  // namespace tovrel
