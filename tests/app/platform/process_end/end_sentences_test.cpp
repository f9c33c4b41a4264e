/*
 * Checks the sentences shown before and after an attempt to end an application. endQuestion words
 * the confirmation from the plan, the process count and the kill flag; endNotice compares the same
 * kind of plan with its result and returns text only when there is something to report. Both take
 * the system's names from SystemWords, so the expected texts hold "macOS" and "the Mac".
 */
#include "app/platform/process_end/end_sentences.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

const SystemWords kMacos{"macOS", "the Mac"};

// The count is passed apart from the plan: the second case says "3 processes" although its plan
// holds one pid.
struct Question {
    bool kill = false;
    std::size_t pids = 1;
    EndPlan plan;
};

TEST(EndSentences, QuestionSaysWhatWillHappen) {
    // The groups of an EndPlan are given in the order adminEnds, systemPids, directPids.
    const EndPlan direct{{}, {}, {10}};
    const EndPlan root{{{10, "/usr/local/bin/slack", std::nullopt}}, {}, {}};
    // Only the second process has a job label; that is enough for the text to say it stays off
    // until a restart.
    const EndPlan job{
        {{10, "/usr/local/bin/slack", std::nullopt}, {11, "/opt/s", "org.s"}}, {}, {}};
    const struct {
        Question question;
        std::string text;
    } cases[] = {
        {Question{false, 1, direct},
         "Ask Slack to quit? That asks process to close, and it may refuse if it has unsaved "
         "work."},
        {Question{true, 3, direct},
         "Kill Slack? That ends 3 processes at once and loses anything it has not saved."},
        {Question{false, 1, root},
         "Ask Slack to quit? It runs as root, so macOS will ask for an administrator's "
         "password."},
        {Question{true, 2, job},
         "Kill Slack? It runs as root, so macOS will ask for an administrator's password, and "
         "it stays off until the Mac restarts."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(endQuestion("Slack", c.question.pids, c.question.plan, c.question.kill, kMacos),
                  c.text);
    }
}

// An empty plan means the processes are gone, while a plan with only system pids counts as refused
// though nothing was tried. Cancelling the password request gives no notice, just like success.
TEST(EndSentences, NoticeOnlyWhenNothingCouldBeEnded) {
    const EndPlan empty{};
    const EndPlan direct{{}, {}, {10}};
    const EndPlan system{{}, {10}, {}};
    const EndPlan root{{{10, "/opt/x", std::nullopt}}, {}, {}};
    const std::string gone = "Slack is not running any more.";
    const std::string refused = "macOS would not let Tovrel end Slack.";
    const struct {
        EndPlan plan;
        EndResult result;
        std::optional<std::string> notice;
    } cases[] = {
        {empty, {}, gone},
        {direct, {std::nullopt, 1}, std::nullopt},
        {direct, {std::nullopt, 0}, refused},
        {system, {}, refused},
        {root, {AdminOutcome::ended, 0}, std::nullopt},
        {root, {AdminOutcome::cancelled, 0}, std::nullopt},
        {root, {AdminOutcome::failed, 0}, refused},
        {root, {std::nullopt, 0}, refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice.value_or("(none)"));
        EXPECT_EQ(endNotice("Slack", c.plan, c.result, kMacos), c.notice);
    }
}

}  // namespace
}  // namespace tovrel
