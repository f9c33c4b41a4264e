/*
 * Sorts the exits of the two administrator tools into ended, cancelled or failed; osascript's
 * cancellation shows in its error text, pkexec's in the exit code.
 */
#include "app/platform/process_end/admin_outcome.h"

namespace tovrel {

AdminOutcome adminOutcome(int exitCode, std::string_view stderrText) {
    if (exitCode == 0) return AdminOutcome::ended;
    if (stderrText.find("(-128)") != std::string_view::npos) return AdminOutcome::cancelled;
    return AdminOutcome::failed;
}

AdminOutcome pkexecOutcome(int exitCode) {
    constexpr int kDismissed = 126;
    if (exitCode == 0) return AdminOutcome::ended;
    if (exitCode == kDismissed) return AdminOutcome::cancelled;
    return AdminOutcome::failed;
}

}  // namespace tovrel
