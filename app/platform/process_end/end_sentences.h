#pragma once

#include <optional>
#include <string>

#include "app/platform/end_plan.h"
#include "app/platform/process_control.h"
#include "app/platform/process_end/pending_end.h"

namespace tovrel {

// The end question's text: what quitting or killing the row's app will do.
std::string endQuestion(const PendingEnd& pending, const SystemWords& words);

// The notice after an end ran, or none when there is nothing to say (something was signalled,
// or the user cancelled the password prompt).
std::optional<std::string> endNotice(const std::string& appName, const EndPlan& plan,
                                     const EndResult& result, const SystemWords& words);

}  // namespace tovrel
