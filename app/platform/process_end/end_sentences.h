#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/platform/end_plan.h"
#include "app/platform/process_control.h"

namespace tovrel {

// The end question's text: what quitting (or, with `kill`, killing) the app `appName`, which
// the row shows with `pidCount` processes, will do under `plan`.
std::string endQuestion(const std::string& appName, std::size_t pidCount, const EndPlan& plan,
                        bool kill, const SystemWords& words);

// The notice after an end ran, or none when there is nothing to say (something was signalled,
// or the user cancelled the password prompt).
std::optional<std::string> endNotice(const std::string& appName, const EndPlan& plan,
                                     const EndResult& result, const SystemWords& words);

}  // namespace tovrel
