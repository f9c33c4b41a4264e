#pragma once

#include <cstdint>

namespace tovrel {

// One bar of the history strip: what was exchanged on one local calendar day.
struct HistoryDay {
    int64_t dayStart = 0;  // local midnight, wall-clock milliseconds
    int64_t sent = 0;
    int64_t received = 0;
    int64_t homeSent = 0;      // the part of `sent` that went to EEA countries
    int64_t homeReceived = 0;  // the part of `received` that came from EEA countries

    bool isEmpty() const { return sent == 0 && received == 0; }
    bool operator==(const HistoryDay&) const = default;
};

}  // namespace tovrel
