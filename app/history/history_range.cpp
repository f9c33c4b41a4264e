/*
 * Formats a range as text from its two raw millisecond values.
 */
#include "app/history/history_range.h"

namespace tovrel {

std::string HistoryRange::toString() const {
    return "HistoryRange(" + std::to_string(start) + ", " + std::to_string(end) + ")";
}

}  // namespace tovrel
