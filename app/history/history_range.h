#pragma once

#include <cstdint>
#include <string>

namespace tovrel {

// A span of days picked on the history strip, in wall-clock milliseconds; `end` is exclusive.
struct HistoryRange {
    int64_t start = 0;
    int64_t end = 0;

    bool operator==(const HistoryRange&) const = default;

    // "HistoryRange(start, end)".
    std::string toString() const;
};

}  // namespace tovrel
