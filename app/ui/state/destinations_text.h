#pragma once

#include <string>

#include "app/model/app_traffic.h"

namespace tovrel {

// The clipboard text of "Copy destinations": the app's name, then one line per destination,
// busiest (sent + received) first: serverCc, operatorCc or "--", operatorName, sent, received,
// separated by tabs. Every line ends with a line feed.
std::string destinationsText(const AppTraffic& record);

}  // namespace tovrel
