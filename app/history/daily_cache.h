#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/history/history_buckets.h"
#include "app/history/history_day.h"
#include "app/history/query_cache.h"
#include "app/model/map_view.h"

namespace tovrel {

// How a bucket entry's key counts for one set of daily bars.
enum class KeyClass : uint8_t { skipped, counted, countedHome };

// What a set of daily bars depends on besides the buckets.
struct DailyQuery {
    std::vector<int64_t> dayStarts;  // local midnights, oldest first; not empty
    std::optional<std::set<std::string>> apps;
    std::optional<std::string> operatorName;
    MapView view = MapView::jurisdiction;

    bool operator==(const DailyQuery&) const = default;
};

// The history strip's daily bars. The bars of every bucket but the current minute are kept for
// the last query, the hours but the last apart from the rest (they change about once an hour),
// as is each key's class, so that the bars asked for every second add up one minute.
class DailyCache {
  public:
    // The class of a key number for the query being answered.
    using ClassOf = std::function<KeyClass(uint32_t key)>;

    std::vector<HistoryDay> daily(const DailyQuery& query, const HistoryBuckets& buckets,
                                  const ClassOf& classOf);

  private:
    struct Query {
        uint64_t hourVersion = 0;
        DailyQuery query;
        bool operator==(const Query&) const = default;
    };
    struct Bars {
        std::vector<KeyClass> classes;     // by key number
        std::vector<HistoryDay> hourDays;  // the hour buckets but the last
        bool hourDaysAdded = false;
        std::optional<uint64_t> version;  // of `days`
        std::vector<HistoryDay> days;     // every bucket but the current minute
    };

    QueryCache<Query, Bars, 1> m_bars;
};

}  // namespace tovrel
