#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/platform/end_plan.h"
#include "app/platform/process_end/end_rules.h"
#include "app/platform/process_end/process_table.h"

namespace tovrel {

// The processes to signal for the row of `appName`, in first-seen order and without repeats:
// each pid whose executable belongs to the row, or the process responsible for it when that is
// the main executable of the same ".app" bundle. Pids ≤ 1 and the application's own never appear.
std::vector<int64_t> endTargets(const std::vector<int64_t>& pids, const std::string& appName,
                                ProcessTable& table, int64_t ownPid);

// Sorts the targets into those the application signals itself, root processes that need an
// administrator, and the system's own processes, which are never touched.
EndPlan planEnd(const std::vector<int64_t>& pids, const std::string& appName, ProcessTable& table,
                const EndRules& rules);

}  // namespace tovrel
