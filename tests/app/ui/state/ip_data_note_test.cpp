/*
 * Checks the sentence that names the IP data in use: the description follows a fixed prefix and
 * gets a full stop unless it already ends in one.
 */
#include "app/ui/state/ip_data_note.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrel {
namespace {

TEST(IpDataNote, NamesTheDataInUse) {
    // The licence is added when the description is just "IPinfo Lite"; the last case merely
    // contains that name and is kept as it is.
    const struct {
        std::string description;
        std::string expected;
    } cases[] = {
        {"", "IP data: IPinfo Lite, CC BY-SA 4.0."},
        {"IPinfo Lite", "IP data: IPinfo Lite, CC BY-SA 4.0."},
        {"Tovrel open IP database. Countries: geo (CC0-1.0).",
         "IP data: Tovrel open IP database. Countries: geo (CC0-1.0)."},
        {"Tovrel open IP database in the IPinfo Lite schema",
         "IP data: Tovrel open IP database in the IPinfo Lite schema."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(ipDataNote(c.description), c.expected);
    }
}

}  // namespace
}  // namespace tovrel
