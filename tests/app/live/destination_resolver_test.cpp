/*
 * Checks how an address becomes a Destination: local addresses are recognised from their text, and
 * others go through the MMDB reader and then the operator table. The fixture writes one small
 * database per run of the suite and builds a fresh reader, table and resolver for each test.
 * resolve throws on a failed lookup, resolveOrUnknown turns the failure into an unknown
 * destination plus a message, and explain exposes the intermediate steps.
 */
#include "app/live/destination_resolver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "core/base/format_error.h"
#include "core/lookup/operator_table.h"
#include "tests/app/live/live_fixture.h"

namespace tovrel {
namespace {

TEST(IsLocalAddress, RulesInOrder) {
    const struct {
        const char* address;
        bool local;
    } cases[] = {
        {"127.0.0.1", true},
        {"169.254.3.4", true},
        {"::1", true},
        {"10.20.30.40", true},
        {"192.168.0.1", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"172.15.0.1", false},
        {"172.32.0.1", false},
        {"172.x.0.1", false},
        {"172.", false},
        {"fe80::1%en0", true},
        {"fd12:3456::1", true},
        {"fc00::1", true},
        {"100.64.0.1", false},
        {"224.0.0.251", false},
        {"::ffff:10.0.0.1", false},
        {"ff02::fb", false},
        {"8.8.8.8", false},
        {"1.127.0.1", false},
        {"::10", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(isLocalAddress(c.address), c.local);
    }
}

class DestinationResolverTest : public ::testing::Test {
  protected:
    // Must run before any fixture object exists, since the reader below opens this path during
    // construction. The process id keeps test processes running in parallel from overwriting each
    // other's file.
    static void SetUpTestSuite() {
        s_path = (std::filesystem::temp_directory_path() /
                  ("live_resolver_" + std::to_string(::getpid()) + ".mmdb"))
                     .string();
        testing::writeLiveDatabase(s_path);
    }
    static void TearDownTestSuite() { std::filesystem::remove(s_path); }

    static inline std::string s_path;
    // Members are initialised in declaration order, so the reader and the table have to stay above
    // the resolver that is built from them.
    MmdbReader m_reader{PagedFileSource(s_path)};
    OperatorTable m_operators = OperatorTable::parse(testing::kLiveOperators);
    DestinationResolver m_resolver{m_reader, m_operators};
};

// Where two countries are given, the first is where the address is located and the second belongs
// to the operator, so they can differ, as in NL and US. An AS number without a matching operator
// still survives in the unmapped result.
TEST_F(DestinationResolverTest, LocatesAndAttributes) {
    using A = Attribution;
    using C = Confidence;
    const struct {
        const char* address;
        Destination expected;
    } cases[] = {
        {"192.168.1.1", Destination::local()},
        {"fe80::1%en0", Destination::local()},
        {"8.8.8.8", {"US", "US", "Google", 15169, "Google LLC", A::network, C::medium}},
        {"172.15.0.1", {"US", "US", "Google", 15169, "Google LLC", A::network, C::medium}},
        {"172.32.0.1", {"US", "US", "Google", 15169, "Google LLC", A::network, C::medium}},
        // Hosting flag of the attributed operator itself.
        {"5.9.1.1", {"DE", "DE", "Hetzner", 24940, "Hetzner Online GmbH", A::network, C::low}},
        // Own name, topmost parent's country; the parent's hosting flag does not count.
        {"198.51.100.7",
         {"NL", "US", "Nordic Subsidiary", 64500, "Nordic AS", A::network, C::medium}},
        // "AS" without digits: only the domain can find the operator, in any letter case.
        {"203.0.113.9", {"IE", "US", "Google", std::nullopt, std::nullopt, A::hostname, C::high}},
        {"192.0.2.1", Destination::unmapped("FR", 64501, "Example Transit")},
        {"100.64.0.1", Destination::unmapped("JP", 64502, std::nullopt)},
        {"2001:db8::5",
         {"DE", "DE", "Deutsche Telekom", 3320, "Deutsche Telekom AG", A::network, C::medium}},
        {"1.1.1.1", Destination::unknown()},  // no country code
        {"9.9.9.9", Destination::unknown()},  // not a map
        {"4.4.4.4", Destination::unknown()},  // not in the database
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(m_resolver.resolve(c.address), c.expected);
    }
    EXPECT_EQ(Destination::unmapped("JP", 64502, std::nullopt).operatorName, "Unmapped");
}

TEST_F(DestinationResolverTest, ExplainsTheLookup) {
    const Resolution r = m_resolver.explain("198.51.100.7");
    ASSERT_TRUE(r.match);
    EXPECT_EQ(r.match->prefixLength, 24);
    ASSERT_TRUE(r.record);
    EXPECT_EQ(r.record->asn, "AS64500");
    // Stops the test before the pointer-like results are dereferenced. The operator gives the name
    // and the parent the country seen for this address above.
    ASSERT_TRUE(r.op && r.parent);
    EXPECT_EQ(r.op->name, "Nordic Subsidiary");
    EXPECT_EQ(r.parent->name, "Parent Cloud");
}

// The address is found but its record cannot be read as expected. explain reports that in
// recordError, where resolve throws for the same address.
TEST_F(DestinationResolverTest, ExplainsARecordThatIsNoIpinfoRecord) {
    const Resolution r = m_resolver.explain("2.2.2.2");
    ASSERT_TRUE(r.match);
    EXPECT_FALSE(r.record);
    EXPECT_TRUE(r.recordError);
    EXPECT_EQ(r.destination, Destination::unknown());
}

TEST_F(DestinationResolverTest, LookupFailuresThrowAndLeaveTheReaderUsable) {
    // Three kinds of failure: a zone suffix on an address that is not local and so reaches the
    // lookup, text that is no address, and an unreadable record.
    for (const char* address : {"ff02::fb%en0", "not an address", "2.2.2.2"}) {
        SCOPED_TRACE(address);
        EXPECT_THROW(m_resolver.resolve(address), FormatError);
        std::string error;
        EXPECT_EQ(m_resolver.resolveOrUnknown(address, &error), Destination::unknown());
        EXPECT_FALSE(error.empty());
        // Repeats a good lookup on the same resolver after each failure, to show that no broken
        // state is left behind.
        EXPECT_EQ(m_resolver.resolve("8.8.8.8").operatorName, "Google");
    }
}

}  // namespace
}  // namespace tovrel
