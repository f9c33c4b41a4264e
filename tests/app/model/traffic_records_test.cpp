/*
 * Checks the value types of the traffic model by building them directly, without channels or I/O.
 * A Destination comes from one of four factories, which fix its attribution and confidence;
 * TrafficDestination::from() then reduces it to server code, operator code and name. Those three
 * parts, joined with bars, are the key. The last test covers the map that sums bytes under such
 * destinations.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "app/model/app_traffic.h"
#include "app/model/destination.h"
#include "app/model/traffic_destination.h"

namespace tovrel {
namespace {

TEST(TrafficDestination, KeyStandsInForMissingOperatorButEqualityDoesNot) {
    const TrafficDestination missing{"DE", std::nullopt, "Hetzner"};
    const TrafficDestination unknownCc{"DE", "??", "Hetzner"};
    EXPECT_EQ(missing.key(), "DE|??|Hetzner");
    EXPECT_EQ(unknownCc.key(), missing.key());
    EXPECT_NE(missing, unknownCc);

    // Membership follows equality and not the key: of the three values, only the repeated
    // `missing` is a duplicate, which leaves two.
    std::unordered_set<TrafficDestination> set{missing, unknownCc, missing};
    EXPECT_EQ(set.size(), 2u);
}

TEST(TrafficDestination, FixedOutcomesGiveFixedKeys) {
    struct Case {
        Destination destination;
        std::string key;
        bool local;
    };
    // An unmapped destination takes the AS name as its operator name, or "Unmapped" when there is
    // none. An attributed one drops the AS name: AMAZON-02 does not appear in its key. The AS
    // number is in none of the keys.
    const std::vector<Case> cases{
        {Destination::local(), "LOCAL|??|Local network", true},
        {Destination::unknown(), "??|??|Unknown", false},
        {Destination::unmapped("FR", 64500, "Some AS"), "FR|??|Some AS", false},
        {Destination::unmapped("FR", 64500, std::nullopt), "FR|??|Unmapped", false},
        {Destination::attributed("IE", 16509, "AMAZON-02", "Amazon Web Services", "US",
                                 Attribution::network, false),
         "IE|US|Amazon Web Services", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto d = TrafficDestination::from(c.destination);
        EXPECT_EQ(d.key(), c.key);
        EXPECT_EQ(d.isLocalNetwork(), c.local);
    }
}

TEST(Destination, FixedOutcomeFields) {
    const auto local = Destination::local();
    EXPECT_EQ(local.attribution, Attribution::manual);
    EXPECT_EQ(local.confidence, Confidence::high);
    EXPECT_FALSE(local.asn.has_value());
    EXPECT_FALSE(local.operatorCc.has_value());

    const auto unknown = Destination::unknown();
    EXPECT_EQ(unknown.attribution, Attribution::none);
    EXPECT_EQ(unknown.confidence, Confidence::low);

    // The AS number and name are kept for display, but knowing them does not count as an
    // attribution, so confidence stays low.
    const auto unmapped = Destination::unmapped("NL", 1136, "KPN");
    EXPECT_EQ(unmapped.asn, 1136);
    EXPECT_EQ(unmapped.asName, "KPN");
    EXPECT_EQ(unmapped.attribution, Attribution::none);
    EXPECT_EQ(unmapped.confidence, Confidence::low);
}

// Hosting outranks the way the operator was found: a hostname match alone gives high, but with
// hosting it gives low, the same as a network match with hosting.
TEST(Destination, ConfidenceOfAttributedOperator) {
    struct Case {
        Attribution attribution;
        bool hosting;
        Confidence expected;
    };
    const std::vector<Case> cases{
        {Attribution::network, false, Confidence::medium},
        {Attribution::hostname, false, Confidence::high},
        {Attribution::network, true, Confidence::low},
        {Attribution::hostname, true, Confidence::low},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(attributionName(c.attribution)) + (c.hosting ? " hosting" : ""));
        const auto d = Destination::attributed("DE", 24940, "HETZNER", "Hetzner", "DE",
                                               c.attribution, c.hosting);
        EXPECT_EQ(d.confidence, c.expected);
        EXPECT_EQ(d.attribution, c.attribution);
    }
}

TEST(Destination, MemberNames) {
    EXPECT_EQ(attributionName(Attribution::none), "none");
    EXPECT_EQ(attributionName(Attribution::network), "network");
    EXPECT_EQ(attributionName(Attribution::hostname), "hostname");
    EXPECT_EQ(attributionName(Attribution::manual), "manual");
    EXPECT_EQ(confidenceName(Confidence::low), "low");
    EXPECT_EQ(confidenceName(Confidence::medium), "medium");
    EXPECT_EQ(confidenceName(Confidence::high), "high");
}

TEST(DestinationBytes, KeepsFirstAppearanceOrder) {
    DestinationBytes map;
    map[{"US", "US", "Zeta"}] += {1, 0};
    map[{"DE", "DE", "Alpha"}] += {2, 0};
    // This finds the existing Zeta entry, so {1, 0} becomes {1, 3} and Zeta stays first. A map
    // sorted by name would put Alpha in front.
    map[{"US", "US", "Zeta"}] += {0, 3};
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->first.operatorName, "Zeta");
    EXPECT_EQ(map.begin()->second, (ByteCounts{1, 3}));
}

}  // namespace
}  // namespace tovrel
