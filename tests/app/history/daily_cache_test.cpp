#include "app/history/daily_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/history/bucket_cache_fixture.h"

namespace tovrel {
namespace {

using testing::ChangingBuckets;

// Two queries that class keys differently: all apps, or only some.
KeyClass classOf(uint32_t key, const DailyQuery& query) {
    if (query.apps && key % 3 == 0) return KeyClass::skipped;
    return key % 2 == 0 ? KeyClass::countedHome : KeyClass::counted;
}

std::vector<HistoryDay> plainDaily(const DailyQuery& query, const HistoryBuckets& buckets) {
    const std::vector<int64_t>& starts = query.dayStarts;
    std::vector<HistoryDay> days;
    for (const int64_t start : starts) days.push_back({start, 0, 0, 0, 0});
    auto add = [&](const HistoryBucket& bucket) {
        if (bucket.start < starts.front()) return;
        const auto after = std::upper_bound(starts.begin(), starts.end(), bucket.start);
        HistoryDay& day = days[static_cast<std::size_t>(after - starts.begin()) - 1];
        for (const auto& [key, bytes] : bucket.entries) {
            const KeyClass kind = classOf(key, query);
            if (kind == KeyClass::skipped) continue;
            day.sent += bytes.sent;
            day.received += bytes.received;
            if (kind == KeyClass::countedHome) {
                day.homeSent += bytes.sent;
                day.homeReceived += bytes.received;
            }
        }
    };
    for (const HistoryBucket& bucket : buckets.hours) add(bucket);
    for (const HistoryBucket& bucket : buckets.minutes) add(bucket);
    return days;
}

// Every kind of change, in turn, with the strip's query asked after each and now and then
// another one (a picked app): bars kept past what they were added up from show up as a
// difference, and so do key classes kept for the wrong query.
TEST(DailyCache, AnswersAsPlainBarsWhateverChangedSinceTheLastQuery) {
    constexpr int64_t kHour = ChangingBuckets::kHour;
    const DailyQuery strip{
        {kHour, 3 * kHour, 5 * kHour}, std::nullopt, std::nullopt, MapView::jurisdiction};
    const DailyQuery picked{strip.dayStarts, std::set<std::string>{"org.example.browser"},
                            std::nullopt, MapView::jurisdiction};

    ChangingBuckets buckets;
    DailyCache cache;
    for (int step = 0; step < 60; ++step) {
        const std::string change = buckets.change(step);
        for (const DailyQuery* query : {&strip, &picked}) {
            if (query == &picked && step % 4 != 0) continue;
            SCOPED_TRACE("step " + std::to_string(step) + " after " + change +
                         (query == &picked ? ", picked app" : ", strip"));
            EXPECT_EQ(cache.daily(*query, buckets.view(),
                                  [&](uint32_t key) { return classOf(key, *query); }),
                      plainDaily(*query, buckets.view()));
        }
    }
}

}  // namespace
}  // namespace tovrel
