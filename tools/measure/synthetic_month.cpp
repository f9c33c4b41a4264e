/*
 * Builds one HistoryChanges value filled with made-up traffic that ends at the given time. Hour
 * buckets are filled first, then minute buckets, and last comes the list of apps. All records draw
 * from one generator with a fixed seed, so reordering the loops or adding a draw changes every
 * record that follows.
 */
#include "tools/measure/synthetic_month.h"

#include <array>
#include <random>
#include <string>

namespace tovrel {
namespace {

constexpr int kApps = 200;
constexpr int kDestinations = 3000;
constexpr int kHours = 720;
constexpr int kMinutes = 1440;
constexpr int kHourEntries = 150;
constexpr int kMinuteEntries = 40;
constexpr int64_t kMinuteMs = 60'000;
constexpr int64_t kHourMs = 3'600'000;

TrafficDestination destination(int i) {
    static constexpr std::array<const char*, 12> kCountries{"US", "DE", "IE", "NL", "FR", "GB",
                                                            "SE", "JP", "SG", "FI", "CH", "CA"};
    const char* server = kCountries[static_cast<size_t>(i) % kCountries.size()];
    // Dividing by 7 first makes this index move slower than the server's, so the two countries
    // often differ: i = 15 gives server NL (15 % 12 = 3) and jurisdiction IE (15 / 7 = 2).
    const char* jurisdiction = kCountries[static_cast<size_t>(i / 7) % kCountries.size()];
    std::optional<std::string> operatorCc;
    if (i % 11 != 0) operatorCc = jurisdiction;
    return {server, operatorCc, "Operator " + std::to_string(i % 400)};
}

}  // namespace

HistoryChanges syntheticMonth(int64_t nowMs) {
    std::mt19937_64 random(20251220);
    std::uniform_int_distribution<int> app(0, kApps - 1);
    std::uniform_int_distribution<int> dest(0, kDestinations - 1);
    std::uniform_int_distribution<int64_t> bytes(1, 2'000'000);

    HistoryChanges month;
    const int64_t minuteStart = nowMs - nowMs % kMinuteMs - (kMinutes - 1) * kMinuteMs;
    // The last minute bucket is the one that holds nowMs. The hours end at the full hour at or
    // before minuteStart, so hour and minute buckets never overlap.
    const int64_t hourStart = minuteStart - minuteStart % kHourMs - kHours * kHourMs;
    auto fill = [&](int64_t start, int entries, std::vector<HistoryRecord>& records) {
        for (int e = 0; e < entries; ++e) {
            // Braces fix the order of the draws from left to right. A bucket may draw the same app
            // and destination twice; such entries are not merged.
            records.push_back({start, "App " + std::to_string(app(random)),
                               destination(dest(random)), bytes(random), bytes(random)});
        }
    };
    for (int h = 0; h < kHours; ++h) {
        const int64_t start = hourStart + h * kHourMs;
        month.touchedHours.push_back(start);
        fill(start, kHourEntries, month.hourRecords);
    }
    for (int m = 0; m < kMinutes; ++m) {
        const int64_t start = minuteStart + m * kMinuteMs;
        month.touchedMinutes.push_back(start);
        fill(start, kMinuteEntries, month.minuteRecords);
    }
    // Apps that no record happened to draw are listed too.
    for (int a = 0; a < kApps; ++a) {
        const std::string id = "App " + std::to_string(a);
        month.apps.push_back({TrafficApp{id, id, {}}, nowMs - kMinuteMs});
    }
    return month;
}

}  // namespace tovrel
