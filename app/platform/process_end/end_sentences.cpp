/*
 * Words the question asked before an end and the notice shown after it, both from the same plan.
 */
#include "app/platform/process_end/end_sentences.h"

#include <algorithm>

namespace tovrel {

std::string endQuestion(const std::string& name, std::size_t pidCount, const EndPlan& plan,
                        bool kill, const SystemWords& words) {
    const auto& adminEnds = plan.adminEnds;
    // One root process is enough for this wording, even if the plan also holds direct pids,
    // because the password prompt will appear.
    if (!adminEnds.empty()) {
        std::string text = kill ? "Kill " + name + "?" : "Ask " + name + " to quit?";
        text +=
            " It runs as root, so " + words.system + " will ask for an administrator's password";
        if (std::any_of(adminEnds.begin(), adminEnds.end(),
                        [](const AdminEnd& end) { return end.label.has_value(); })) {
            text += ", and it stays off until " + words.machine + " restarts";
        }
        return text + ".";
    }
    // 1 gives "process", 3 gives "3 processes".
    const std::string processes =
        pidCount == 1 ? std::string("process") : std::to_string(pidCount) + " processes";
    if (kill) {
        return "Kill " + name + "? That ends " + processes +
               " at once and loses anything it has not saved.";
    }
    return "Ask " + name + " to quit? That asks " + processes +
           " to close, and it may refuse if it has unsaved work.";
}

std::optional<std::string> endNotice(const std::string& appName, const EndPlan& plan,
                                     const EndResult& result, const SystemWords& words) {
    // An empty plan means that planning found none of the row's pids still belonging to it.
    if (plan.directPids.empty() && plan.adminEnds.empty() && plan.systemPids.empty()) {
        return appName + " is not running any more.";
    }
    // One delivered signal is enough to stay silent, even if the administrator part failed.
    if (result.ended > 0) return std::nullopt;
    if (result.admin == AdminOutcome::ended || result.admin == AdminOutcome::cancelled) {
        return std::nullopt;
    }
    // Left over are plans where no signal got through and no administrator step ended or was
    // cancelled, such as one holding system processes alone.
    return words.system + " would not let Tovrel end " + appName + ".";
}

}  // namespace tovrel
