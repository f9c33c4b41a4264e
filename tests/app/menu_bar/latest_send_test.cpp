/*
 * Checks which single destination is picked as the one sent the most bytes, and how its country is
 * worded. Each case builds app records with the shared helpers, passes them to latestSend and
 * compares the whole optional result, so country code and operator name must both match.
 */
#include "app/menu_bar/latest_send.h"

#include <gtest/gtest.h>

#include "tests/app/model/traffic_records.h"

namespace tovrel {
namespace {

using testing::destination;
using testing::local;
using testing::record;

TEST(LatestSend, CountryLineNamesTheJurisdictionOrSaysItIsUnknown) {
    EXPECT_EQ((LatestSend{"DE", "Hetzner"}.countryLine()), "Germany");
    EXPECT_EQ((LatestSend{std::nullopt, "Unmapped"}.countryLine()), "Operator unknown");
}

TEST(LatestSend, PicksTheDestinationWithTheMostBytesSentOverAllApps) {
    struct Case {
        const char* name;
        std::vector<AppTraffic> list;
        std::optional<LatestSend> expected;
    };
    const auto google = destination("US", "US", "Google");
    const auto hetzner = destination("DE", "DE", "Hetzner");
    // In the summing case Google gets 60 + 50 = 110 bytes over two apps and beats Hetzner's 100,
    // though Hetzner leads inside app a. Received and local bytes carry no weight: 900 received
    // and 500 sent locally still give no result.
    const std::vector<Case> cases = {
        {"nothing at all", {}, std::nullopt},
        {"only local traffic and received bytes",
         {record("a", {{local(), {500, 0}}, {google, {0, 900}}})},
         std::nullopt},
        {"sums one destination across apps",
         {record("a", {{google, {60, 0}}, {hetzner, {100, 0}}}), record("b", {{google, {50, 0}}})},
         LatestSend{"US", "Google"}},
        {"ties go to the operator name first in order",
         {record("a", {{google, {100, 0}}}), record("b", {{hetzner, {100, 0}}})},
         LatestSend{"US", "Google"}},
        {"an unmapped operator keeps its missing jurisdiction",
         {record("a", {{destination("??", std::nullopt, "Unmapped"), {10, 0}}})},
         LatestSend{std::nullopt, "Unmapped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(latestSend(c.list), c.expected);
    }
}

}  // namespace
}  // namespace tovrel
