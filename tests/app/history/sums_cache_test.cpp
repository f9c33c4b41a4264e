#include "app/history/sums_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/app/history/bucket_cache_fixture.h"

namespace tovrel {
namespace {

using testing::ChangingBuckets;

// The keys in order of first appearance with their sums.
std::vector<std::pair<uint32_t, ByteCounts>> listed(const BucketSums& sums) {
    std::vector<std::pair<uint32_t, ByteCounts>> out;
    for (const uint32_t key : sums.order()) out.emplace_back(key, sums.at(key));
    return out;
}

BucketSums plainSums(const BucketRuns& runs, const HistoryBuckets& buckets) {
    BucketSums sums;
    for (std::size_t i = runs.hourFirst; i < runs.hourLast; ++i) sums.add(buckets.hours[i]);
    for (std::size_t i = runs.minuteFirst; i < runs.minuteLast; ++i) sums.add(buckets.minutes[i]);
    return sums;
}

// The runs the window, the tray and the strip ask for, on the buckets as they are now.
std::vector<std::pair<std::string, BucketRuns>> runsOf(const ChangingBuckets& b) {
    const std::size_t h = b.hours.size();
    const std::size_t m = b.minutes.size();
    return {
        {"everything", {0, h, 0, m}},
        {"the last two hours and the minutes", {h - 2, h, 0, m}},
        {"the minutes", {h, h, 0, m}},
        {"the hours", {0, h, m, m}},
        {"the hours but the last", {0, h - 1, m, m}},
        {"the minutes but the current", {h, h, 0, m - 1}},
        {"nothing", {h, h, m, m}},
    };
}

// Every kind of change, in turn, with one query asked after each as the window asks for its
// period, and now and then the others: a kept sum that outlives what it was taken over shows
// up as a difference.
TEST(SumsCache, AnswersAsPlainSumsWhateverChangedSinceTheLastQuery) {
    const std::size_t queries = runsOf(ChangingBuckets()).size();
    for (std::size_t asked = 0; asked < queries; ++asked) {
        ChangingBuckets buckets;
        SumsCache cache;
        for (int step = 0; step < 36; ++step) {
            const std::string change = buckets.change(step);
            const auto runs = runsOf(buckets);
            for (std::size_t other = 0; other < runs.size(); ++other) {
                if (other != asked && step % 5 != 0) continue;
                const auto& [name, run] = runs[other];
                SCOPED_TRACE("asking for " + runs[asked].first + ", step " + std::to_string(step) +
                             " after " + change + ": " + name);
                // The cache sums what no longer changes: the current minute is left out.
                BucketRuns settled = run;
                if (settled.minuteFirst < settled.minuteLast &&
                    settled.minuteLast == buckets.minutes.size()) {
                    --settled.minuteLast;
                }
                EXPECT_EQ(listed(cache.settledSums(settled, buckets.view())),
                          listed(plainSums(settled, buckets.view())));
            }
        }
    }
}

}  // namespace
}  // namespace tovrel
