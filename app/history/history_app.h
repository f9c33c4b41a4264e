#pragma once

#include <cstdint>

#include "app/model/traffic_app.h"

namespace tovrel {

// An app as stored: its identity and the time of its latest recorded traffic (0 when none).
// The process ids of `app` are not stored.
struct HistoryApp {
    TrafficApp app;
    int64_t lastEventMs = 0;
};

}  // namespace tovrel
