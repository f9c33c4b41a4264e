/*
 * Checks the text made from one app's traffic: a line with the app's name, then a tab-separated
 * line for each destination, with two dashes where the jurisdiction is missing.
 */
#include "app/ui/state/destinations_text.h"

#include <gtest/gtest.h>

#include "tests/app/model/traffic_records.h"

namespace tovrel {
namespace {

using testing::app;

TEST(DestinationsText, ListsBusiestFirstWithDashesForMissingJurisdiction) {
    const AppTraffic record = app("Mail", {
                                              {"DE", "DE", "Hetzner", 10, 0},
                                              {"US", std::nullopt, "Unmapped", 0, 500},
                                              {"LOCAL", std::nullopt, "Local network", 7, 7},
                                          });
    // The order goes by sent plus received: 500, then 7 + 7 = 14, then 10. Going by the larger
    // direction alone would put DE before LOCAL.
    EXPECT_EQ(destinationsText(record),
              "Mail\n"
              "US\t--\tUnmapped\t0\t500\n"
              "LOCAL\t--\tLocal network\t7\t7\n"
              "DE\tDE\tHetzner\t10\t0\n");
}

TEST(DestinationsText, AppWithoutDestinationsIsItsNameLine) {
    EXPECT_EQ(destinationsText(app("Quiet", {})), "Quiet\n");
}

}  // namespace
}  // namespace tovrel
