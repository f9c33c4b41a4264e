#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/history/history_buckets.h"

namespace tovrel::testing {

// Buckets changed as a history changes them, with the versions bumped as its contract says, for
// testing the caches that read them against plain sums.
class ChangingBuckets {
  public:
    static constexpr int64_t kMinute = 60'000;
    static constexpr int64_t kHour = 3'600'000;

    ChangingBuckets() {
        for (int64_t h = 0; h < 4; ++h) hours.push_back({h * kHour, {}});
        for (int64_t m = 0; m < 5; ++m) minutes.push_back({4 * kHour + m * kMinute, {}});
        for (uint32_t key = 0; key < 6; ++key) {
            hours[key % 4].add(key, {key + 1, 2 * key + 1});
            minutes[key % 5].add(key, {10 + key, 20 + key});
        }
        keyCount = 6;
    }

    HistoryBuckets view() const { return {hours, minutes, keyCount, version, hourVersion}; }

    // One change of the kind the history makes; `step` picks which.
    std::string change(int step) {
        const uint32_t key = static_cast<uint32_t>(step) % static_cast<uint32_t>(keyCount);
        switch (step % 6) {
            case 0:  // a second of traffic: the current minute only
                minutes.back().add(key, {7, 9});
                return "current minute";
            case 1:  // the minute turns
                ++version;
                minutes.push_back({minutes.back().start + kMinute, {}});
                minutes.back().add(key, {3, 4});
                return "new minute";
            case 2:  // the roll-up moves the oldest minute into the last hour
                ++version;
                for (const auto& [k, bytes] : minutes.front().entries) hours.back().add(k, bytes);
                minutes.pop_front();
                return "roll-up into the last hour";
            case 3:  // a key first seen
                minutes.back().add(static_cast<uint32_t>(keyCount++), {5, 5});
                return "new key";
            case 4:  // a new hour begins
                ++version;
                ++hourVersion;
                hours.push_back({hours.back().start + kHour, {}});
                hours.back().add(key, {100, 200});
                return "new hour";
            default:  // the oldest hour falls out of the retention
                ++version;
                ++hourVersion;
                if (hours.size() > 2) hours.pop_front();
                return "hour dropped";
        }
    }

    std::deque<HistoryBucket> hours;
    std::deque<HistoryBucket> minutes;
    std::size_t keyCount = 0;
    uint64_t version = 1;
    uint64_t hourVersion = 1;
};

}  // namespace tovrel::testing
