#pragma once

#include <vector>

#include "app/model/app_traffic.h"

namespace tovrel {

// One record per operator that an app reached, for its expanded rows: id `operatorRowId`, the
// operator's name, no pids, the sums and destinations of that operator, zero bars, the app's
// latest entries of that operator (with the app's latest time only where some remain). Busiest
// first; equal totals by operator name.
std::vector<AppTraffic> operatorsOf(const AppTraffic& record);

}  // namespace tovrel
