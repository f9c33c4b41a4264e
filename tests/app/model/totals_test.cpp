/*
 * Checks the sums taken over app records: the class of a destination, the period and live summary,
 * totals with local traffic removed, and the split between home and external bytes. The fold of
 * process names into app names is tested here as well. Most tests use small, distinct byte counts,
 * so a wrong sum points to the entry that was added or missed. The last test runs a reused
 * SummaryBuilder against Summary::of, which serves as the reference.
 */
#include <gtest/gtest.h>

#include "app/model/display_name.h"
#include "app/model/jurisdiction_class.h"
#include "app/model/summary.h"
#include "app/model/traffic_totals.h"
#include "tests/app/model/traffic_records.h"

namespace tovrel {
namespace {

using namespace tovrel::testing;

TEST(JurisdictionClass, DecidedOnOperatorNeverOnServer) {
    struct Case {
        TrafficDestination destination;
        JurisdictionClass expected;
    };
    // Most servers here are in DE while the expected class varies, and the one in the US has a
    // Norwegian operator and counts as EEA. A known server country does not help when the operator
    // is missing: that stays unmapped.
    const std::vector<Case> cases{
        {local(), JurisdictionClass::local},
        {unknown(), JurisdictionClass::unmapped},
        {destination("DE", std::nullopt, "Some AS"), JurisdictionClass::unmapped},
        {destination("US", "NO", "Telenor"), JurisdictionClass::eea},
        {destination("DE", "US", "Amazon"), JurisdictionClass::us},
        {destination("DE", "CH", "Swisscom"), JurisdictionClass::other},
        {destination("DE", "GB", "BT"), JurisdictionClass::other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination.key());
        EXPECT_EQ(jurisdictionClassOf(c.destination), c.expected);
    }
}

TEST(Summary, SplitsPeriodByClassAndLiveWithoutLocal) {
    const std::vector<AppTraffic> period{
        record("A", {{destination("IE", "US", "Amazon"), {100, 1}},
                     {destination("DE", "DE", "Hetzner"), {50, 2}},
                     {destination("JP", "JP", "NTT"), {20, 3}},
                     {destination("FR", std::nullopt, "Unmapped"), {10, 4}},
                     {local(), {7, 5}}}),
    };
    const std::vector<AppTraffic> live{
        record("A", {{destination("IE", "US", "Amazon"), {9, 8}}, {local(), {1000, 1000}}}),
    };
    // The live figures leave out the 1000 local bytes each way, while the period keeps local
    // traffic in fields of its own.
    const Summary s = Summary::of(period, live);
    EXPECT_EQ(s.liveSent, 9);
    EXPECT_EQ(s.liveReceived, 8);
    EXPECT_EQ(s.usSent, 100);
    EXPECT_EQ(s.eeaSent, 50);
    EXPECT_EQ(s.otherSent, 20);
    EXPECT_EQ(s.unmappedSent, 10);
    EXPECT_EQ(s.localSent, 7);
    EXPECT_EQ(s.usReceived, 1);
    EXPECT_EQ(s.eeaReceived, 2);
    EXPECT_EQ(s.otherReceived, 3);
    EXPECT_EQ(s.unmappedReceived, 4);
    EXPECT_EQ(s.localReceived, 5);
    // Bytes sent off the local network are 100 + 50 + 20 + 10 = 180, unmapped included. The next
    // figure adds the 7 sent locally and gives 187.
    EXPECT_EQ(s.sent(), 180);
    EXPECT_EQ(s.moved(), 187);
    ASSERT_EQ(s.topOperators.size(), 4u);
    EXPECT_EQ(s.topOperators[0].operatorName, "Amazon");
    EXPECT_EQ(s.topOperators[3].operatorName, "Unmapped");
    EXPECT_FALSE(s.topOperators[3].operatorCc.has_value());
}

TEST(Summary, OnlyLocalTrafficHasNoOperators) {
    const Summary s = Summary::of({record("A", {{local(), {40, 60}}})}, {});
    EXPECT_EQ(s.sent(), 0);
    // The 60 received bytes are not part of this figure, which counts sent bytes only, local ones
    // included.
    EXPECT_EQ(s.moved(), 40);
    EXPECT_TRUE(s.topOperators.empty());
}

TEST(Summary, OperatorTotalsMergeByNameAndRankWithTies) {
    const std::vector<AppTraffic> period{
        record("A", {{destination("DE", "DE", "Cloud"), {10, 0}},
                     {destination("US", "US", "Cloud"), {5, 0}},
                     {destination("FR", "FR", "Charlie"), {15, 0}},
                     {destination("FR", "FR", "Alpha"), {15, 0}}}),
        record("B", {{destination("FR", "FR", "Bravo"), {15, 0}},
                     {destination("SE", "SE", "Receiver"), {0, 999}},
                     {destination("SE", "SE", "Tiny"), {1, 0}},
                     {destination("SE", "SE", "Zero"), {0, 1}}}),
    };
    const Summary s = Summary::of(period, {});
    std::vector<std::string> names;
    for (const auto& t : s.topOperators) names.push_back(t.operatorName);
    // The two Cloud entries merge to 10 + 5 = 15 and tie with three others, so names settle the
    // order. Receiver and Zero sent nothing and stay out behind five senders, however much
    // Receiver received.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Cloud", "Tiny"}));
    EXPECT_EQ(s.topOperators[3].sent, 15);
    EXPECT_EQ(s.topOperators[3].operatorCc, "US");  // the one added last

    // Having sent nothing does not by itself exclude an operator: with no senders ahead of it,
    // Receiver is listed with zero.
    const Summary receiversOnly =
        Summary::of({record("A", {{destination("SE", "SE", "Receiver"), {0, 5}}})}, {});
    ASSERT_EQ(receiversOnly.topOperators.size(), 1u);
    EXPECT_EQ(receiversOnly.topOperators[0].sent, 0);
}

TEST(TrafficTotals, WindowTotalsSkipLocal) {
    const std::vector<AppTraffic> list{
        record("A", {{destination("DE", "DE", "X"), {3, 4}}, {local(), {100, 100}}}),
        record("B", {{unknown(), {5, 6}}}),
    };
    // The received total comes first: 4 + 6 = 10 received, 3 + 5 = 8 sent. The unknown destination
    // counts, the local one does not.
    EXPECT_EQ(windowTotals(list), (WindowTotals{10, 8}));
}

TEST(TrafficTotals, HomeExternalSplitAndExternalByCountry) {
    DestinationBytes map;
    map[destination("US", "DE", "A")] = {10, 5};
    map[destination("DE", std::nullopt, "B")] = {1, 1};
    map[destination("DE", "US", "C")] = {3, 0};
    map[destination("DE", "JP", "D")] = {0, 0};
    map[destination("DE", "CH", "E")] = {2, 2};
    map[destination("DE", "US", "F")] = {0, 4};
    map[local()] = {50, 50};
    // Home is decided by the operator, so the US server run from DE gives 10 + 5 = 15. External is
    // 3 + 4 for the US, 4 for CH and also the 2 unmapped bytes, 13 in all. Local bytes are on
    // neither side.
    EXPECT_EQ(homeExternalSplit(map), (HomeExternal{15, 13}));

    // The countries add up to 11, not 13, because unmapped bytes have no country to stand under.
    // JP moved nothing and gets no entry.
    const CountryBytes byCountry = externalByCountry(map);
    ASSERT_EQ(byCountry.size(), 2u);
    EXPECT_EQ(byCountry.begin()->first, "US");
    EXPECT_EQ(byCountry.at("US"), 7);
    EXPECT_EQ(byCountry.at("CH"), 4);
}

TEST(TrafficTotals, WithoutLocalSharesListWhenNothingIsLocal) {
    const TrafficList list = listOf({record("A", {{destination("DE", "DE", "X"), {1, 1}}})});
    // The pointers must be equal: without local entries the list is handed back as it is and not
    // rebuilt.
    EXPECT_EQ(withoutLocal(list).get(), list.get());
}

TEST(TrafficTotals, WithoutLocalDropsLocalOnlyAppsAndKeepsOtherFields) {
    AppTraffic mixed =
        record("Mixed", {{local(), {100, 200}}, {destination("DE", "DE", "X"), {3, 4}}});
    mixed.sentBars = {1, 2, 3, 4, 5, 6};
    mixed.homeBars = {0, 0, 0, 0, 0, 7};
    mixed.latestSendMs = 4000;
    mixed.rate = 61.4;
    mixed.app.pids = {42};
    // The app with local traffic alone sits in the middle, so the test also shows that the
    // remaining apps keep their order and close the gap.
    const TrafficList list = listOf({
        record("First", {{destination("US", "US", "Y"), {9, 9}}}),
        record("LocalOnly", {{local(), {5, 5}}}),
        mixed,
    });

    const TrafficList out = withoutLocal(list);
    ASSERT_NE(out.get(), list.get());
    ASSERT_EQ(out->size(), 2u);
    EXPECT_EQ((*out)[0].app.id, "First");
    EXPECT_EQ((*out)[0].destinations, (*list)[0].destinations);
    const AppTraffic& m = (*out)[1];
    EXPECT_EQ(m.app.id, "Mixed");
    // The totals shrink to what the remaining destination moved, 3 and 4, while bars, rate, time
    // of the latest send and process ids are carried over unchanged.
    EXPECT_EQ(m.sent, 3);
    EXPECT_EQ(m.received, 4);
    EXPECT_EQ(m.destinations.size(), 1u);
    EXPECT_EQ(m.sentBars, mixed.sentBars);
    EXPECT_EQ(m.homeBars, mixed.homeBars);
    EXPECT_EQ(m.latestSendMs, 4000);
    EXPECT_EQ(m.rate, 61.4);
    EXPECT_EQ(m.app.pids, mixed.app.pids);
}

TEST(DisplayName, FoldsProcessNames) {
    struct Case {
        std::string process;
        std::string expected;
    };
    // One ending is removed, once: a trailing H goes, but the Helper part it uncovers stays. The
    // daemon names are compared after trimming and before an ending is cut, so timed becomes macOS
    // while timed Helper becomes plain timed. The comparison is case-sensitive, which leaves Timed
    // alone.
    const std::vector<Case> cases{
        {"Google Chrome Helper (Renderer)", "Google Chrome"},
        {"Google Chrome Helper (Renderer) H", "Google Chrome Helper (Renderer)"},
        {"Slack Helper (GPU)", "Slack"},
        {"Code Helper (Plugin)", "Code"},
        {"Firefox Helper", "Firefox"},
        {"Safari Web Content", "Safari"},
        {"Safari Networking", "Safari"},
        {"  Mail  ", "Mail"},
        {"timed", "macOS"},
        {" mDNSResponder\t", "macOS"},
        {"timed Helper", "timed"},
        {"Timed", "Timed"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.process);
        EXPECT_EQ(displayNameFor(c.process), c.expected);
    }
    for (const auto daemon : kSystemDaemons) {
        EXPECT_EQ(displayNameFor(daemon), "macOS") << daemon;
    }
}

// The panes keep one builder and hand it, second after second, lists whose records mostly
// share their tables with the previous list: what it remembers must never show through.
TEST(SummaryBuilder, AReusedBuilderAnswersAsAFreshSummary) {
    // The first two places share an operator but not a server country, so their bytes must land in
    // the same operator total.
    const std::vector<TrafficDestination> places{
        destination("IE", "US", "Amazon"),          destination("DE", "US", "Amazon"),
        destination("SE", "SE", "Telia"),           destination("JP", "JP", "NTT"),
        destination("??", std::nullopt, "Unknown"), local()};
    std::vector<AppTraffic> period{record("A", {{places[0], {5, 1}}}),
                                   record("B", {{places[2], {7, 2}}, {places[5], {3, 3}}}),
                                   record("C", {{places[3], {2, 0}}})};
    SummaryBuilder builder;
    for (int second = 0; second < 300; ++second) {
        SCOPED_TRACE(second);
        const auto s = static_cast<std::size_t>(second);
        // Steps of 5 over six places reach every one of them, local included. The sent amount runs
        // from 0 to 3, so some changes add received bytes only.
        period[s % period.size()].destinations[places[(s * 5) % places.size()]] +=
            ByteCounts{static_cast<int64_t>(s % 4), 1};
        // Records without destinations join at the end and the second record goes at intervals,
        // which shifts those behind it. Anything remembered by position alone would then belong to
        // the wrong app.
        if (second % 7 == 0) period.push_back(record(std::to_string(second), {}));
        if (second % 11 == 0 && period.size() > 3) period.erase(period.begin() + 1);
        const std::vector<AppTraffic> live{period[(s + 1) % period.size()]};
        // A fatal check stops at the first second that differs, since later ones would build on
        // the same remembered state.
        ASSERT_EQ(builder.build(period, live), Summary::of(period, live));
    }
}

}  // namespace
}  // namespace tovrel
