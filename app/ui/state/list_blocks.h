#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/model/app_traffic.h"

namespace tovrel {

inline constexpr double kAppRowHeight = 44;
inline constexpr double kOperatorRowHeight = 30;
inline constexpr std::size_t kOperatorsShownFirst = 5;

// One app's block in the list: its row, the operator rows shown when it is expanded and a
// "more" row when some are held back.
struct ListBlock {
    std::size_t record = 0;             // index into the records
    std::vector<AppTraffic> operators;  // the operator rows shown
    std::size_t more = 0;               // operators not shown
    double top = 0;                     // stacked without gaps
    double height = kAppRowHeight;
};

// Blocks for the shown records, in order: 44 + 30 × (operator rows + 1 with a "more" row).
// Only expanded apps get operator rows, the first five unless the app shows all.
std::vector<ListBlock> listBlocks(const std::vector<AppTraffic>& records,
                                  const std::vector<std::size_t>& shown,
                                  const std::set<std::string>& expanded,
                                  const std::set<std::string>& allOperators);

}  // namespace tovrel
