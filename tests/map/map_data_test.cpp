/*
 * Checks how traffic records become the map's destinations and then its country groups. A
 * destination is reduced to a placement key, buildMapData merges the records of one key and adds
 * live rates, and groupByCountry collects the result by server country or by jurisdiction,
 * depending on the view. MapDataBuilder gives the same result while remembering earlier work, so
 * its tests compare it with a fresh build. Arguments run home country, live list, exit country,
 * selected app, period list, and byte pairs are sent, then received.
 */
#include "map/map_data.h"

#include <gtest/gtest.h>

#include "map/group_by_country.h"
#include "tests/app/model/traffic_records.h"

namespace tovrel {
namespace {

using testing::destination;
using testing::local;
using testing::record;
using testing::unknown;

TEST(Placement, KeysCountriesAndOffMap) {
    struct Case {
        TrafficDestination destination;
        std::string key;
        std::optional<std::string> country;
        bool offMap;
    };
    const std::vector<Case> cases{
        {destination("DE", "US", "Amazon"), "DE|US", "DE", false},
        {destination("??", "US", "Google"), "-|US", std::nullopt, false},
        {destination("FR", std::nullopt, "Free"), "FR|-", "FR", false},
        {local(), "Local network", std::nullopt, true},
        {unknown(), "Unknown", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Placement p = Placement::of(c.destination);
        EXPECT_EQ(p.key, c.key);
        EXPECT_EQ(p.country, c.country);
        EXPECT_EQ(p.offMap, c.offMap);
    }
}

TEST(BuildMapData, MergesByPlacementWithLiveRatesKindsAndLabels) {
    // Amazon and Google share the key DE|US, so their bytes add up across both apps: 100 + 200
    // sent and 10 + 20 received.
    const std::vector<AppTraffic> period{
        record("Firefox", {{destination("DE", "US", "Amazon"), {100, 10}}, {local(), {5, 5}}}),
        record("Mail", {{destination("FR", std::nullopt, "OVH"), {1, 2}},
                        {destination("DE", "US", "Google"), {200, 20}}}),
    };
    const std::vector<AppTraffic> live{
        record("Firefox", {{destination("DE", "US", "Amazon"), {5000, 2500}}}),
        record("Mail", {{destination("DE", "US", "Google"), {5000, 0}}}),
    };
    const MapData data = buildMapData("SE", live, "NL", std::nullopt, period);

    ASSERT_EQ(data.destinations.size(), 3u);
    const MapDestination& deUs = data.destinations[0];
    EXPECT_EQ(deUs.key, "DE|US");
    // The jurisdiction outranks the server country: a server in DE with jurisdiction US counts as
    // foreign.
    EXPECT_EQ(deUs.kind, NodeKind::foreign);
    EXPECT_EQ(deUs.label, "DE");
    EXPECT_EQ(deUs.jurisdiction, "US");
    EXPECT_EQ(std::tie(deUs.sent, deUs.received), std::make_tuple(int64_t{300}, int64_t{30}));
    EXPECT_DOUBLE_EQ(deUs.outRate, 2000);  // 10,000 bytes over five seconds
    EXPECT_DOUBLE_EQ(deUs.inRate, 500);
    EXPECT_EQ(deUs.apps, (std::vector<std::string>{"Firefox", "Mail"}));

    const MapDestination& localNet = data.destinations[1];
    EXPECT_EQ(localNet.key, "Local network");
    EXPECT_EQ(localNet.kind, NodeKind::offMap);
    EXPECT_EQ(localNet.label, "Local network");
    EXPECT_FALSE(localNet.country);

    const MapDestination& fr = data.destinations[2];
    EXPECT_EQ(fr.kind, NodeKind::eea);  // no jurisdiction: the server country decides
    EXPECT_EQ(fr.outRate, 0);

    EXPECT_EQ(data.homeCountry, "SE");
    EXPECT_EQ(data.exitCountry, "NL");
    EXPECT_EQ(data.homeRegion.size(), 30u);
    EXPECT_TRUE(mapNeedsPulseClock(data));
    EXPECT_FALSE(mapNeedsPulseClock(buildMapData("SE", {}, std::nullopt, std::nullopt, period)));
}

TEST(BuildMapData, ASelectionCarriesItsOwnFiguresWhereItWent) {
    const std::vector<AppTraffic> period{
        record("Firefox", {{destination("DE", "DE", "Hetzner"), {100, 10}}}),
        record("Mail", {{destination("DE", "DE", "Hetzner"), {7, 7}},
                        {destination("US", "US", "Google"), {9, 9}}}),
    };
    const std::vector<AppTraffic> live{
        record("Mail", {{destination("DE", "DE", "Hetzner"), {5000, 5000}}}),
    };
    // Where the selected app went, its own figures replace the sum: DE shows Firefox's 100 sent,
    // not 107, and a rate of 0 although Mail is live there. Where it did not go, the sum stays.
    const MapData data = buildMapData("SE", live, std::nullopt, "Firefox", period);
    ASSERT_EQ(data.destinations.size(), 2u);
    const MapDestination& de = data.destinations[0];
    EXPECT_EQ(std::tie(de.sent, de.received), std::make_tuple(int64_t{100}, int64_t{10}));
    EXPECT_EQ(de.outRate, 0);  // Firefox had no live traffic there
    // The selection does not narrow the list of apps at this stage; grouping does that, for the
    // group the selected app reached.
    EXPECT_EQ(de.apps, (std::vector<std::string>{"Firefox", "Mail"}));
    EXPECT_EQ(data.destinations[1].sent, 9);  // untouched by the selection

    const CountryGroups grouped =
        groupByCountry(data, MapView::location, [](const std::string&) { return true; });
    ASSERT_EQ(grouped.groups.size(), 2u);
    EXPECT_EQ(grouped.groups[0].apps, (std::vector<std::string>{"Firefox"}));
    EXPECT_TRUE(grouped.groups[0].highlighted);
    EXPECT_EQ(grouped.groups[1].apps, (std::vector<std::string>{"Mail"}));
    EXPECT_FALSE(grouped.groups[1].highlighted);
    EXPECT_EQ(grouped.groups[1].sent, 9);
}

TEST(BuildMapData, TheLatestContributionToAKeyDecidesItsPlace) {
    struct Case {
        const char* name;
        TrafficDestination first;
        TrafficDestination latest;
        std::optional<std::string> country;
        NodeKind kind;
        std::string label;
    };
    // A destination with neither country nor jurisdiction takes the operator's name as its key, so
    // an operator called DE|US collides with the real key. The two merge into one entry whose
    // bytes add up to 1 + 2 = 3 in either order, while country, kind and label follow the later
    // record.
    const std::vector<Case> cases{
        {"unplaced server, label follows", destination("??", "US", "Google"),
         destination("LOCAL", "US", "Google"), std::nullopt, NodeKind::foreign, "LOCAL"},
        {"operator name standing for a key, then the key",
         destination("LOCAL", std::nullopt, "DE|US"), destination("DE", "US", "Amazon"), "DE",
         NodeKind::foreign, "DE"},
        {"the key, then an operator name standing for it", destination("DE", "US", "Amazon"),
         destination("??", std::nullopt, "DE|US"), std::nullopt, NodeKind::offMap, "DE|US"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AppTraffic> period{record("A", {{c.first, {1, 0}}}),
                                             record("B", {{c.latest, {2, 0}}})};
        const MapData data = buildMapData(std::nullopt, {}, std::nullopt, std::nullopt, period);
        ASSERT_EQ(data.destinations.size(), 1u);
        const MapDestination& d = data.destinations[0];
        EXPECT_EQ(d.country, c.country);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.label, c.label);
        EXPECT_EQ(d.sent, 3);
    }
}

// The window keeps one builder and hands it, second after second, lists whose records mostly
// share their tables with the previous list: what it remembers must never show through.
TEST(MapDataBuilder, AReusedBuilderAnswersAsAFreshBuild) {
    const std::vector<TrafficDestination> places{destination("DE", "US", "Amazon"),
                                                 destination("DE", "US", "Google"),
                                                 destination("??", "US", "Google"),
                                                 destination("LOCAL", "US", "Fastly"),
                                                 destination("FR", std::nullopt, "Free"),
                                                 local(),
                                                 unknown(),
                                                 destination("SE", "SE", "Telia")};
    std::vector<AppTraffic> period{record("A", {{places[0], {5, 1}}, {places[2], {1, 1}}}),
                                   record("B", {{places[1], {7, 2}}, {places[5], {3, 3}}}),
                                   record("C", {{places[4], {2, 0}}})};
    std::vector<AppTraffic> live{record("A", {{places[0], {500, 100}}})};
    MapDataBuilder builder;
    for (int second = 0; second < 400; ++second) {
        SCOPED_TRACE(second);
        // Each second one app moves to a new place and another gains bytes where it was; the
        // rest come back with the tables they had.
        const auto s = static_cast<std::size_t>(second);
        AppTraffic& moved = period[s % period.size()];
        // Steps of 3 through 8 places reach each of them, as 3 and 8 have no common factor. The
        // reference must not be used after this line, because push_back below may move the records
        // and leave it dangling.
        moved.destinations[places[(s * 3) % places.size()]] += ByteCounts{1, 2};
        if (second % 7 == 0) period.push_back(record(std::to_string(second), {}));
        if (second % 5 == 0) live = {period[(s + 1) % period.size()]};
        if (second % 11 == 0 && period.size() > 3) period.erase(period.begin() + 1);
        // Results with and without a selection alternate on the same builder. B leaves `period` in
        // second 0, when the added record makes four, so from then on the selection names an app
        // that `period` lacks.
        const std::optional<std::string> selected =
            second % 3 == 0 ? std::optional<std::string>("B") : std::nullopt;
        const MapData reused = builder.build("SE", live, std::nullopt, selected, period);
        const MapData fresh = buildMapData("SE", live, std::nullopt, selected, period);
        ASSERT_EQ(reused, fresh);
    }
}

TEST(MapDataBuilder, BuildsAgainOnlyWhenWhatItReadsChanged) {
    const TrafficList period =
        testing::listOf({record("A", {{destination("DE", "US", "Amazon"), {5, 1}}})});
    const TrafficList live = testing::listOf({});
    MapDataBuilder builder;
    const MapDataBuilder::Inputs inputs{"SE", live, std::nullopt, std::nullopt, period};
    const auto first = builder.dataFor(inputs);
    // The same inputs give back the same shared object, so this compares pointers, not contents.
    EXPECT_EQ(builder.dataFor(inputs), first);

    struct Case {
        const char* name;
        MapDataBuilder::Inputs changed;
    };
    // Each row changes one input. Lists are told apart by identity, so a new list with equal
    // contents still causes a build.
    const std::vector<Case> cases{
        {"an equal list made anew",
         {"SE", live, std::nullopt, std::nullopt, testing::listOf(*period)}},
        {"another live list", {"SE", testing::listOf({}), std::nullopt, std::nullopt, period}},
        {"a selection", {"SE", live, std::nullopt, "A", period}},
        {"a VPN exit", {"SE", live, "NL", std::nullopt, period}},
        {"another home", {"DE", live, std::nullopt, std::nullopt, period}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the unchanged inputs the latest build again, since the row before left its own.
        // Holding the pointer also keeps its address from being reused, so a different pointer
        // does mean a different object.
        const auto before = builder.dataFor(inputs);
        const auto rebuilt = builder.dataFor(c.changed);
        EXPECT_NE(rebuilt, before);
        EXPECT_EQ(*rebuilt,
                  buildMapData(c.changed.homeCountry, *c.changed.live, c.changed.exitCountry,
                               c.changed.selected, *c.changed.period));
    }
}

TEST(GroupByCountry, AppsAreDistinctInFirstSeenOrder) {
    // The keys DE|US, with B and A, and DE|DE, with B and C, both fall under server country DE; B
    // is listed once although both bring it.
    const std::vector<AppTraffic> period{
        record("B", {{destination("DE", "US", "Amazon"), {1, 0}},
                     {destination("DE", "DE", "Telekom"), {1, 0}}}),
        record("A", {{destination("DE", "US", "Google"), {1, 0}}}),
        record("C", {{destination("DE", "DE", "Hetzner"), {1, 0}}}),
    };
    const MapData data = buildMapData(std::nullopt, {}, std::nullopt, std::nullopt, period);
    const CountryGroups grouped =
        groupByCountry(data, MapView::location, [](const std::string&) { return true; });
    ASSERT_EQ(grouped.groups.size(), 1u);
    EXPECT_EQ(grouped.groups[0].apps, (std::vector<std::string>{"B", "A", "C"}));
}

TEST(GroupByCountry, FollowsTheViewAndTheAnchorTest) {
    const std::vector<AppTraffic> period{
        record("A", {{destination("??", "US", "Google"), {1, 1}},
                     {destination("IE", "US", "Microsoft"), {2, 2}},
                     {local(), {3, 3}},
                     {destination("SE", "SE", "Telia"), {4, 4}},
                     {destination("XX", "XX", "Nowhere"), {5, 5}}}),
        record("B", {{destination("IE", "US", "Microsoft"), {1, 0}}}),
    };
    const MapData data = buildMapData("SE", {}, std::nullopt, std::nullopt, period);
    // XX is the one code without an anchor, so its traffic cannot be put in a group.
    const AnchorTest anchored = [](const std::string& code) { return code != "XX"; };

    const CountryGroups byServer = groupByCountry(data, MapView::location, anchored);
    ASSERT_EQ(byServer.groups.size(), 2u);
    EXPECT_EQ(byServer.groups[0].code, "IE");
    // In the location view the server country decides the group's kind, so IE is eea although its
    // jurisdiction is US.
    EXPECT_EQ(byServer.groups[0].kind, NodeKind::eea);
    EXPECT_EQ(byServer.groups[0].apps, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(byServer.groups[1].kind, NodeKind::home);
    EXPECT_EQ(byServer.ungrouped.size(), 3u);  // -|US, the local network, XX

    const CountryGroups byOperator = groupByCountry(data, MapView::jurisdiction, anchored);
    ASSERT_EQ(byOperator.groups.size(), 2u);
    EXPECT_EQ(byOperator.groups[0].code, "US");
    EXPECT_EQ(byOperator.groups[0].kind, NodeKind::foreign);
    // US takes 1 from -|US, and from IE|US 2 by A and 1 by B, making 4. The local network and XX
    // stay ungrouped.
    EXPECT_EQ(byOperator.groups[0].sent, 4);
    EXPECT_EQ(byOperator.ungrouped.size(), 2u);
}

TEST(BusiestAppAt, CountsByCodeOrKeyAndBreaksTiesByName) {
    // An app is weighed by sent plus received: at DE, Zoom has 50 + 0 and Mail 40 + 10.
    const std::vector<AppTraffic> list{
        record("Zoom", {{destination("DE", "US", "AWS"), {50, 0}}}),
        record("Mail", {{destination("DE", "DE", "Hetzner"), {40, 10}}, {local(), {999, 0}}}),
        record("Chat", {{destination("??", "US", "Google"), {70, 0}}}),
    };
    EXPECT_EQ(busiestAppAt("DE", list, MapView::location), "Mail");  // tie 50/50: smaller id
    EXPECT_EQ(busiestAppAt("US", list, MapView::jurisdiction), "Chat");
    // A place can be named by its full key too, which leaves out Chat, whose key is -|US, despite
    // its 70 bytes.
    EXPECT_EQ(busiestAppAt("DE|US", list, MapView::jurisdiction), "Zoom");
    EXPECT_EQ(busiestAppAt("Local network", list, MapView::location), "Mail");
    EXPECT_EQ(busiestAppAt("FR", list, MapView::location), std::nullopt);
}

}  // namespace
}  // namespace tovrel
