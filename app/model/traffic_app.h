#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace tovrel {

// The identity of one app row. No value equality: consumers compare ids.
struct TrafficApp {
    // Stable identity: key of every per-app map, the history's app id. In live records the
    // display name, so several processes share one id.
    std::string id;
    // What the user sees; equal to `id` in live records.
    std::string name;
    // Processes that carried the app's flows in its most recent live sample; empty in records
    // built from history and in derived rows.
    std::set<int64_t> pids;
};

}  // namespace tovrel
