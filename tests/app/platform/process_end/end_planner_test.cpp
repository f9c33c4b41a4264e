/*
 * Checks how a row's pids and application name become a plan for ending processes, using a process
 * table held in memory. The first two tests cover the names a path yields and whether a path still
 * belongs to a named row. The fixture then passes pids to endTargets, which picks the processes to
 * end, and to planEnd, which sorts them into direct, administrator and system groups under the
 * rules from macosEndRules. A pid that a test leaves out of the table counts as exited.
 */
#include "app/platform/process_end/end_planner.h"
#include "app/platform/process_end/process_names.h"
#include "tests/app/platform/process_end/fake_process_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tovrel {
namespace {

using ::testing::ElementsAre;
using testing::FakeProcessTable;
using ::testing::IsEmpty;

// Stands for the application itself, so a table entry under 900 must never become a target.
constexpr int64_t kOwnPid = 900;
// Equals the default uid of FakeProcessTable::Process, so an entry written without a uid belongs
// to the user who runs the application.
constexpr int64_t kOwnUid = 501;

// The file name comes first, then the outermost bundle without ".app": the Arc path passes through
// Arc.app and Helper.app and gives "Arc Helper", "Arc". Equal names are not merged, empty
// components are skipped, and a path made of slashes gives no names.
TEST(ProcessNames, NamesComeFromTheFileAndTheFirstBundle) {
    const struct {
        std::string path;
        std::vector<std::string> names;
    } cases[] = {
        {"/Applications/Slack.app/Contents/MacOS/Slack", {"Slack", "Slack"}},
        {"/Applications/Arc.app/Contents/Frameworks/Helper.app/Contents/MacOS/Arc Helper",
         {"Arc Helper", "Arc"}},
        {"/usr/bin/curl", {"curl"}},
        {"curl", {"curl"}},
        {"//usr//bin//", {"bin"}},
        {"///", {}},
        {"", {}},
        {"/opt/x.app", {"x.app", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(namesFromPath(c.path), c.names);
    }
}

// A match on the bundle name is enough, as for Firefox's plugin-container. A missing path matches
// nothing, and "///" does not match even an empty application name, because it yields no names to
// compare.
TEST(ProcessNames, RowMatchesFoldedNamesAndTheShortProcessName) {
    const struct {
        std::optional<std::string> path;
        std::string app;
        bool matches;
    } cases[] = {
        {"/Applications/Slack.app/Contents/MacOS/Slack Helper (GPU)", "Slack", true},
        {"/Applications/Firefox.app/Contents/MacOS/plugin-container", "Firefox", true},
        {"/usr/sbin/mDNSResponder", "macOS", true},
        // The system keeps 15 characters of a process name; the row was named from those.
        {"/usr/local/bin/averyveryverylongname", "averyveryverylo", true},
        {"/usr/local/bin/averyveryverylongname", "averyveryverylon", false},
        {"/usr/bin/curl", "wget", false},
        {std::nullopt, "curl", false},
        {"///", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.value_or("(none)") + " / " + c.app);
        EXPECT_EQ(isRow(c.path, c.app), c.matches);
    }
}

class EndPlanner : public ::testing::Test {
  protected:
    // Passing 0 as ownUid plans as if the application ran as root; its own pid stays 900.
    EndPlan plan(const std::vector<int64_t>& pids, const std::string& app,
                 int64_t ownUid = kOwnUid) {
        return planEnd(pids, app, table, macosEndRules(ownUid, kOwnPid));
    }

    FakeProcessTable table;
};

TEST_F(EndPlanner, AuxiliaryProcessIsEndedThroughItsBundlesMainProcess) {
    const std::string main = "/Applications/Slack.app/Contents/MacOS/Slack";
    table.processes[100] = {main};
    // Pid 101 has a responsible process, 100, in the same outer bundle, so it is replaced by 100.
    // As 100 is also listed, the two collapse into one target.
    table.processes[101] = {
        "/Applications/Slack.app/Contents/Frameworks/Slack Helper.app/"
        "Contents/MacOS/Slack Helper",
        kOwnUid, 100};
    // Responsible process outside the bundle: the helper stays its own target.
    table.processes[102] = {"/Applications/Slack.app/Contents/MacOS/Slack Helper", kOwnUid, 300};
    table.processes[300] = {"/Applications/Launcher.app/Contents/MacOS/Launcher"};
    EXPECT_THAT(endTargets({101, 100, 102}, "Slack", table, kOwnPid), ElementsAre(100, 102));
    // Pid 100 is not in this list; it enters the plan only through 101.
    EXPECT_EQ(plan({101, 102}, "Slack").directPids, (std::set<int64_t>{100, 102}));
}

TEST_F(EndPlanner, SkipsForeignExecutablesLowPidsAndItself) {
    table.processes[1] = {"/sbin/launchd"};
    // The executable is named curl, so the name check would accept it; only the pid keeps it out.
    table.processes[kOwnPid] = {"/Applications/Tovrel.app/Contents/MacOS/curl"};
    table.processes[200] = {"/usr/bin/curl"};
    table.processes[201] = {"/usr/bin/wget"};  // the pid now runs something else
    // pid 202 has exited.
    EXPECT_THAT(endTargets({0, 1, -5, kOwnPid, 201, 202, 200, 200}, "curl", table, kOwnPid),
                ElementsAre(200));
    // A process handed to a responsible process that is the application itself is dropped.
    table.processes[203] = {"/Applications/Tovrel.app/Contents/Helpers/curl", kOwnUid, kOwnPid};
    EXPECT_THAT(endTargets({203}, "curl", table, kOwnPid), IsEmpty());
}

// Root processes 10 to 13 are split by path and job label: 11 lies in /usr/libexec and 12 has a
// com.apple label, so both are left to the system, while 10 and 13 need an administrator. An
// unknown user (-1) is not treated as root, so 14 is signalled directly like 15.
TEST_F(EndPlanner, SortsRootProcessesBySystemRules) {
    table.processes[10] = {"/usr/local/bin/agent", 0};
    table.processes[11] = {"/usr/libexec/agent", 0};
    table.processes[12] = {"/Library/Agent/agent", 0};
    table.processes[13] = {"/Library/Agent2/agent", 0};
    table.processes[14] = {"/opt/agent", -1};
    table.processes[15] = {"/opt/bin/agent", 501};
    table.jobs = {{12, "com.apple.agent"}, {13, "org.example.agent"}, {10, "org.local.agent"}};

    // The local variable hides the fixture's method of the same name, hence this->.
    const EndPlan plan = this->plan({10, 11, 12, 13, 14, 15}, "agent");
    EXPECT_THAT(plan.adminEnds,
                ElementsAre(AdminEnd{10, "/usr/local/bin/agent", "org.local.agent"},
                            AdminEnd{13, "/Library/Agent2/agent", "org.example.agent"}));
    EXPECT_EQ(plan.systemPids, (std::set<int64_t>{11, 12}));
    EXPECT_EQ(plan.directPids, (std::set<int64_t>{14, 15}));
    // One read of the jobs serves all the root processes of a plan.
    EXPECT_EQ(table.jobReads, 1);
}

// The path and the label would each make pid 10 a system process for an ordinary user. With uid 0
// neither counts, so the jobs are not needed.
TEST_F(EndPlanner, RunningAsRootSignalsEverythingItselfWithoutReadingJobs) {
    table.processes[10] = {"/usr/libexec/agent", 0};
    table.jobs = {{10, "com.apple.agent"}};
    const EndPlan plan = this->plan({10}, "agent", 0);
    EXPECT_EQ(plan.directPids, (std::set<int64_t>{10}));
    EXPECT_THAT(plan.systemPids, IsEmpty());
    EXPECT_EQ(table.jobReads, 0);
}

TEST_F(EndPlanner, GoneProcessesLeaveAnEmptyPlan) {
    EXPECT_EQ(plan({300, 301}, "Slack"), EndPlan{});
}

}  // namespace
}  // namespace tovrel
