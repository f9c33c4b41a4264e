#pragma once

#include <string_view>

#include "app/platform/end_plan.h"

namespace tovrel {

// osascript: exit code 0 ended; "(-128)" in the error text means the user cancelled the prompt.
AdminOutcome adminOutcome(int exitCode, std::string_view stderrText);

// pkexec: 0 ended; 126 means the user dismissed the authentication dialog.
AdminOutcome pkexecOutcome(int exitCode);

}  // namespace tovrel
