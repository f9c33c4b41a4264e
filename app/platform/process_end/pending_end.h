#pragma once

#include "app/model/app_traffic.h"
#include "app/model/process_action.h"
#include "app/platform/end_plan.h"

namespace tovrel {

// The question the window asks before it quits or kills an app: the row, the action
// (`ProcessAction::quit` or `kill`) and the plan made when the question was asked.
struct PendingEnd {
    AppTraffic traffic;
    ProcessAction action = ProcessAction::quit;
    EndPlan plan;
};

}  // namespace tovrel
