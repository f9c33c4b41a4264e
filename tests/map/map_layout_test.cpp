/*
 * Checks how traffic records become placed, faded and highlighted nodes and arcs on the map.
 * Records pass through buildMapData, and MapLayout::resolve then combines the result with country
 * anchors, a view to come from, a view to go to, a scale and a blend value t between 0 and 1.
 * Expected positions are worked out from the same anchors and projection, so these tests check
 * placement relative to the anchors, not the projection's own numbers. The last test covers the
 * arc width and control point functions without a layout.
 */
#include "map/map_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/model/traffic_records.h"
#include "tests/map/country_file.h"

namespace tovrel {
namespace {

using testing::CountryFile;
using testing::destination;
using testing::record;

constexpr double kScale = 1000;

// Each row gives the longitude before the latitude, as in -98, 39 for US. Codes left out here,
// such as XX and YY below, serve as countries without an anchor.
CountryData fourCountries() {
    return CountryData::decode(CountryFile::of({
        {"DE", 10, 51, 0, {}},
        {"US", -98, 39, 0, {}},
        {"FR", 2, 46, 0, {}},
        {"SE", 15, 62, 0, {}},
    }));
}

// The anchor pair holds latitude first while toWorld takes longitude first, hence the swapped
// order. The code must be one of the four countries, because the optional is dereferenced without
// a check.
MapPoint at(const CountryData& countries, const std::string& code) {
    const auto anchor = *countries.anchor(code);
    return Mercator().toWorld(anchor.second, anchor.first) * kScale;
}

// The result points into the layout's own node list, so it must not be used after that list is
// gone. An unknown id gives null, which callers assert on before reading fields.
const ResolvedNode* node(const MapLayout& layout, const std::string& id) {
    for (const ResolvedNode& n : *layout.nodes) {
        if (n.id == id) return &n;
    }
    return nullptr;
}

void expectNear(MapPoint actual, MapPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// While two views blend, a node id joins the country in the old view and the country in the new
// one, with "-" where a view has none. The three destinations cover a node present in both views,
// one present only in the new view and one present only in the old.
TEST(MapLayout, AQuarterIntoAFlipInterpolatesAndFades) {
    const CountryData countries = fourCountries();
    const MapData data =
        buildMapData("SE", {}, std::nullopt, std::nullopt,
                     {record("A", {{destination("DE", "US", "AWS"), {1, 1}},
                                   {destination("??", "US", "Google"), {1, 1}},
                                   {destination("FR", std::nullopt, "Free"), {1, 1}}})});
    const MapLayout layout = MapLayout::resolve(countries, data, MapView::location, Mercator(),
                                                MapView::jurisdiction, kScale, 0.25);
    ASSERT_EQ(layout.nodes->size(), 3u);

    const ResolvedNode* deUs = node(layout, "DE|US");
    ASSERT_TRUE(deUs);
    const MapPoint de = at(countries, "DE");
    // A node with a country in both views moves in a straight line: at t = 0.25 it has covered a
    // quarter of the way from DE to US. It stays fully opaque and already carries the label of the
    // view it is heading for.
    expectNear(deUs->position, de + (at(countries, "US") - de) * 0.25);
    EXPECT_EQ(deUs->opacity, 1);
    EXPECT_EQ(deUs->label, "US");

    const ResolvedNode* unknownUs = node(layout, "-|US");
    ASSERT_TRUE(unknownUs);
    expectNear(unknownUs->position, at(countries, "US"));
    // With no place in the old view there is nothing to move from, so the node stands at its final
    // position and fades in with t.
    EXPECT_DOUBLE_EQ(unknownUs->opacity, 0.25);

    const ResolvedNode* frOnly = node(layout, "FR|-");
    ASSERT_TRUE(frOnly);
    expectNear(frOnly->position, at(countries, "FR"));
    // The reverse case fades out in place: 1 - 0.25 = 0.75.
    EXPECT_DOUBLE_EQ(frOnly->opacity, 0.75);
    EXPECT_EQ(frOnly->kind, NodeKind::eea);

    // Settled at either end: grouped by country in that view.
    for (const auto& [t, ids] :
         std::vector<std::pair<double, std::vector<std::string>>>{{0, {"DE", "FR"}}, {1, {"US"}}}) {
        // At t = 0 or t = 1 the ids are plain country codes again. The destination without a
        // location is absent at 0, FR is absent at 1, and the two US operators share one node.
        const MapLayout settled = MapLayout::resolve(countries, data, MapView::location, Mercator(),
                                                     MapView::jurisdiction, kScale, t);
        std::vector<std::string> got;
        for (const ResolvedNode& n : *settled.nodes) got.push_back(n.id);
        EXPECT_EQ(got, ids) << "t = " << t;
    }
}

TEST(MapLayout, OriginNodeHasNoArcAndArcsStartAtTheOrigin) {
    const CountryData countries = fourCountries();
    // The DE destination has sent and received nothing, yet it still counts as a node with an arc,
    // which the arc counts below rely on.
    const auto period =
        std::vector<AppTraffic>{record("A", {{destination("SE", "SE", "Telia"), {1, 1}},
                                             {destination("DE", "DE", "Hetzner"), {0, 0}}})};
    struct Case {
        const char* name;
        std::optional<std::string> home, exit;
        MapPoint origin;
        std::optional<std::string> originNode;
    };
    // The origin is the exit if it has an anchor, otherwise the home country, otherwise the
    // world's centre at 0, 0. In that last case no node is marked as the origin.
    const std::vector<Case> cases{
        {"home", "SE", std::nullopt, at(countries, "SE"), "SE"},
        {"VPN exit wins", "SE", "DE", at(countries, "DE"), "DE"},
        {"unplaced exit", "SE", "XX", at(countries, "SE"), "SE"},
        {"nothing anchored", "XX", "YY", {0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MapData data = buildMapData(c.home, {}, c.exit, std::nullopt, period);
        const MapLayout layout = MapLayout::resolve(countries, data, MapView::location, Mercator(),
                                                    MapView::location, kScale, 0);
        expectNear(layout.origin, c.origin);
        for (const ResolvedNode& n : *layout.nodes) {
            EXPECT_EQ(n.isOrigin, c.originNode && n.id == *c.originNode) << n.id;
        }
        // The period has two countries. The one at the origin gets no arc, which leaves 1; without
        // an origin node both keep theirs.
        EXPECT_EQ(layout.arcs->size(), c.originNode ? 1u : 2u);
        for (const ResolvedArc& arc : *layout.arcs) {
            expectNear(arc.from, c.origin);
            EXPECT_NE(arc.id, c.originNode.value_or(""));
        }
        // Both sides are pointers, so this asks for the very same list, not merely equal content.
        EXPECT_EQ(layout.pulseArcs, layout.arcs);  // no selection: the same list
    }
}

TEST(MapLayout, SelectionDimsOthersAndKeepsOnlyItsPulseArcs) {
    const CountryData countries = fourCountries();
    const MapData data = buildMapData("SE", {}, std::nullopt, "A",
                                      {record("A", {{destination("DE", "DE", "Hetzner"), {5, 5}}}),
                                       record("B", {{destination("DE", "DE", "Hetzner"), {50, 50}},
                                                    {destination("US", "US", "AWS"), {7, 7}}})});
    const MapLayout layout = MapLayout::resolve(countries, data, MapView::location, Mercator(),
                                                MapView::location, kScale, 0);
    EXPECT_TRUE(layout.hasSelection);
    ASSERT_EQ(layout.nodes->size(), 2u);
    // Only the selected app counts: 5 from A, not the 55 that A and B sent to DE together. The US
    // node stays in the list without a highlight, since only B talks to it.
    EXPECT_EQ((*layout.nodes)[0].sent, 5);
    EXPECT_TRUE((*layout.nodes)[0].highlighted);
    EXPECT_FALSE((*layout.nodes)[1].highlighted);
    ASSERT_EQ(layout.pulseArcs->size(), 1u);
    EXPECT_EQ((*layout.pulseArcs)[0].id, "DE");
}

TEST(MapLayout, ArcWidthsAndControlPoints) {
    // The width grows with the logarithm of the size in KiB plus one: 1024 bytes give 1 + 3 *
    // log(2) / log(1048576) = 1.15. Sizes of zero or less stay at 1, and the width stops at 4 from
    // about 1 GiB.
    const std::vector<std::pair<int64_t, double>> widths{
        {-5, 1}, {0, 1}, {1024, 1.15}, {1LL << 30, 4}, {1LL << 40, 4}};
    for (const auto& [bytes, width] : widths) {
        EXPECT_NEAR(arcWidthFor(bytes), width, 1e-9) << bytes << " bytes";
    }
    EXPECT_NEAR(arcWidthFor(1 << 20), 1 + 3 * std::log(1025.0) / std::log(1048576.0), 1e-12);

    struct Case {
        MapPoint from, to, control;
    };
    // The control point is the chord's midpoint raised by a quarter of the chord's length, where
    // up is negative y. From 10, 10 to 40, 50 the chord is 50 long, so the midpoint 25, 30 becomes
    // 25, 17.5.
    for (const Case& c : std::vector<Case>{{{0, 0}, {100, 0}, {50, -25}},
                                           {{0, 0}, {0, 100}, {0, 25}},
                                           {{10, 10}, {40, 50}, {25, 17.5}},
                                           {{5, 5}, {5, 5}, {5, 5}}}) {
        expectNear(arcControlPoint(c.from, c.to), c.control);
    }
}

}  // namespace
}  // namespace tovrel
