#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "app/model/app_traffic.h"

namespace tovrel {

// The id of the row that stands for one operator of an app: app id, "/", operator name.
std::string operatorRowId(std::string_view appId, std::string_view operatorName);

// Splits one app's record at an operator: first the part that went to destinations of that
// operator (id `operatorRowId`, the app's own name, no pids), then the rest (the app itself).
// Both carry six zero sent/received bars, no home/external/abroad bars, the record's
// lastEventMs, and no latest times or rate, since neither part is a live sample.
std::pair<AppTraffic, AppTraffic> splitAtOperator(const AppTraffic& record,
                                                  std::string_view operatorName);

}  // namespace tovrel
