/*
 * Checks the short texts that tell the user what monitoring is doing and why it could not start.
 */
#include "app/session/start_notices.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/base/format_error.h"

namespace tovrel {
namespace {

// The first call has all three inputs and shows the notice's text; dropping the notice gives
// "starting", and clearing the flag too gives the source.
TEST(MonitoringLine, NoticeWinsOverStartingWhichWinsOverTheSource) {
    const std::optional<std::string> notice = std::string(kMissingDatabaseNotice);
    EXPECT_EQ(monitoringLine(notice, true, "nettop"),
              "not reading — see the message in the window");
    EXPECT_EQ(monitoringLine(std::nullopt, true, "nettop"), "starting");
    EXPECT_EQ(monitoringLine(std::nullopt, false, "nettop"), "this computer, through nettop");
}

// Only a FormatError gets the "FormatException: " prefix; other exceptions show their bare
// message.
TEST(StartFailureText, FormatErrorsReadAsFormatException) {
    EXPECT_EQ(startFailureText(std::make_exception_ptr(FormatError("Invalid MMDB file"))),
              "FormatException: Invalid MMDB file");
    EXPECT_EQ(startFailureText(std::make_exception_ptr(std::runtime_error("no such file"))),
              "no such file");
    EXPECT_EQ(streamFailureText("nettop exited 1"), "Bad state: nettop exited 1");
}

}  // namespace
}  // namespace tovrel
