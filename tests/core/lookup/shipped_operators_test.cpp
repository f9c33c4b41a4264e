/*
 * Parses the operators.json of the source tree with the real parser, so that a bad edit to the
 * data fails a test. It then checks the data itself: the size of the table, the country codes, and
 * the jurisdiction that some large networks resolve to.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "core/dimensions/country_names.h"
#include "core/lookup/operator_table.h"

namespace tovrel {
namespace {

OperatorTable shippedTable() {
    // The path starts at TOVREL_SOURCE_DIR, which the build must define, so the test does not
    // depend on the working directory.
    std::ifstream file(std::string(TOVREL_SOURCE_DIR) + "/assets/data/operators.json");
    std::stringstream text;
    text << file.rdbuf();
    return OperatorTable::parse(text.str());
}

TEST(ShippedOperators, ParsesAndNamesKnownCountries) {
    const OperatorTable t = shippedTable();
    // A lower bound, so that entries can be added freely while a badly truncated file still fails.
    EXPECT_GE(t.operators().size(), 300u);
    for (const Operator& op : t.operators()) {
        SCOPED_TRACE(op.name);
        EXPECT_FALSE(op.name.empty());
        EXPECT_EQ(op.hqCountry.size(), 2u);
        // Getting the code itself back from countryName counts as having no name for it.
        EXPECT_NE(countryName(op.hqCountry), op.hqCountry) << "unknown country";
    }
}

TEST(ShippedOperators, AttributesWellKnownNetworks) {
    const OperatorTable t = shippedTable();
    struct Case {
        int64_t asn;
        std::string jurisdiction;
    };
    // Subsidiaries answer to their parents' headquarters.
    for (const Case& c : std::vector<Case>{{15169, "US"},   // Google
                                           {36040, "US"},   // YouTube
                                           {8075, "US"},    // Microsoft
                                           {32934, "US"},   // Meta
                                           {16509, "US"},   // Amazon
                                           {3320, "DE"},    // Deutsche Telekom
                                           {3215, "FR"},    // Orange
                                           {24940, "DE"},   // Hetzner
                                           {16276, "FR"},   // OVHcloud
                                           {45090, "CN"},   // Tencent
                                           {13238, "RU"}})  // Yandex
    {
        SCOPED_TRACE(c.asn);
        const Operator* op = t.byAsn(c.asn);
        // Stops the test before a null operator is dereferenced below.
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(t.resolveParent(*op).hqCountry, c.jurisdiction);
    }
    // The host is found through its googlevideo.com ending; the label in front plays no part.
    const auto youtube = t.byHostname("r3---sn-4g5e6nz7.googlevideo.com");
    ASSERT_TRUE(youtube);
    EXPECT_EQ(t.resolveParent(*youtube->op).hqCountry, "US");
}

}  // namespace
}  // namespace tovrel
