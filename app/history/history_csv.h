#pragma once

#include <string>
#include <vector>

#include "app/history/history_row.h"

namespace tovrel {

// The history export: a header line and one line per row, in the order given, each ended by a
// line feed. Times are UTC.
std::string historyCsv(const std::vector<HistoryRow>& rows);

}  // namespace tovrel
