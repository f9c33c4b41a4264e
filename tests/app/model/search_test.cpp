/*
 * Checks the search field and the traffic filter over app records, with the text and country
 * helpers they build on. Most tests create one list, run searchAndFilter with a text, a filter and
 * a map view, and compare the names of the apps that remain, so the original order of the list is
 * checked too. The view decides whether a destination counts by its server's country or by its
 * operator's.
 */
#include <gtest/gtest.h>

#include "app/model/country_of.h"
#include "app/model/text_case.h"
#include "app/model/traffic_filter.h"
#include "app/model/traffic_search.h"
#include "tests/app/model/traffic_records.h"

namespace tovrel {
namespace {

using namespace tovrel::testing;

std::vector<std::string> namesOf(const TrafficList& list) {
    std::vector<std::string> names;
    for (const auto& r : *list) names.push_back(r.app.name);
    return names;
}

TEST(TrafficSearch, TermsAreTrimmedLowerAndSplitAtRuns) {
    EXPECT_EQ(searchTerms("  Safari \t  GERMANY  "),
              (std::vector<std::string>{"safari", "germany"}));
    EXPECT_TRUE(searchTerms(" \t\n ").empty());
    EXPECT_EQ(searchTerms("ÅLAND"), (std::vector<std::string>{"åland"}));
}

TEST(TrafficSearch, ReturnsSameListWhenNothingNarrows) {
    const TrafficList list = listOf({record("Safari", {{destination("DE", "DE", "X"), {1, 0}}})});
    // Compares pointers, not contents: a text of blanks has no terms and the default filter lets
    // everything through, so the same list must come back and not an equal copy.
    EXPECT_EQ(searchAndFilter(list, "   ", TrafficFilter{}, MapView::location).get(), list.get());
}

TEST(TrafficSearch, MatchesAppNamesAndDestinations) {
    // The records differ in the one place where a term can match: app name, operator, server
    // country or operator country. The Idle record would match several terms by its country but
    // moved no bytes, and Emirates has one received byte only, which is enough.
    const TrafficList list = listOf({
        record("Music", {{destination("SE", "SE", "Spotify"), {1, 0}}}),  // "us" inside only
        record("Usbmuxd", {{destination("FR", "FR", "OVH"), {1, 0}}}),    // name starts with us
        record("Cloud", {{destination("IE", "US", "Amazon"), {1, 0}}}),   // operator country US
        record("Server", {{destination("US", "FR", "OVH"), {1, 0}}}),     // server country US
        record("Idle", {{destination("US", "US", "Amazon"), {0, 0}}}),    // no traffic: no match
        record("Britain", {{destination("GB", "GB", "BT"), {1, 0}}}),
        record("Emirates", {{destination("AE", "AE", "Etisalat"), {0, 1}}}),
        record("Danish", {{destination("DK", "DK", "TDC"), {1, 0}}}),
        record("German", {{destination("DE", "DE", "Hetzner"), {1, 0}}}),
        record("Home", {{local(), {1, 0}}}),
        record("Lost", {{unknown(), {1, 0}}}),
    });
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // Terms of one or two letters match at a start only, so us passes over Music and m finds Music
    // but not German. The three-letter tzn matches inside Hetzner. With several terms each may
    // match in a different place: for ovh and france, Server matches by its operator and that
    // operator's country, although its server is in the US and the view is location.
    const std::vector<Case> cases{
        {"us", {"Usbmuxd", "Cloud", "Server"}},
        {"United", {"Cloud", "Server", "Britain", "Emirates"}},
        {"de", {"Danish", "German"}},
        {"hetz", {"German"}},
        {"tzn", {"German"}},
        {"local network", {"Home"}},
        {"hetzner germany", {"German"}},
        {"hetzner france", {}},  // every term must match
        {"unknown location", {"Lost"}},
        {"  ovh   FRANCE ", {"Usbmuxd", "Server"}},
        {"m", {"Music"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(namesOf(searchAndFilter(list, c.text, {}, MapView::location)), c.expected);
    }
}

TEST(TrafficSearch, FloorComparesWholeSpan) {
    // Sent and received are added and the limit itself passes: 100000 + 2400 = 102400 is kept at
    // the 100 kB floor, while 102399 is dropped. Local traffic counts toward the floor, as Mega
    // shows.
    const TrafficList list = listOf({
        record("Exact", {{destination("DE", "DE", "X"), {100000, 2400}}}),
        record("Short", {{destination("DE", "DE", "X"), {100000, 2399}}}),
        record("Mega", {{local(), {1048576, 0}}}),
    });
    EXPECT_EQ(namesOf(searchAndFilter(list, "", {DestinationScope::any, SizeFloor::kb100},
                                      MapView::location)),
              (std::vector<std::string>{"Exact", "Mega"}));
    EXPECT_EQ(namesOf(searchAndFilter(list, "", {DestinationScope::any, SizeFloor::mb1},
                                      MapView::location)),
              (std::vector<std::string>{"Mega"}));
}

TEST(TrafficSearch, ScopeCountsDestinationsInTheView) {
    const TrafficList list = listOf({
        record("UnmappedOnly", {{destination("DE", std::nullopt, "AS1"), {1, 0}}}),
        record("EeaAndUnmapped", {{destination("US", "DE", "Hetzner"), {1, 0}},
                                  {destination("DE", std::nullopt, "AS1"), {1, 0}}}),
        record("UsOperator", {{destination("DE", "US", "Amazon"), {1, 0}}}),
        record("Local", {{local(), {1, 0}}}),
        record("ZeroAbroad",
               {{destination("DE", "DE", "X"), {1, 0}}, {destination("JP", "JP", "NTT"), {0, 0}}}),
    });
    struct Case {
        DestinationScope scope;
        MapView view;
        std::vector<std::string> expected;
    };
    // Inside the EEA only needs a known EEA destination and no known one outside; the other two
    // scopes need just one fitting destination. By jurisdiction EeaAndUnmapped fits two scopes, as
    // its unmapped destination does not spoil the EEA one. By location its US server puts it
    // outside. The JP destination of ZeroAbroad moved no bytes and is ignored throughout.
    const std::vector<Case> cases{
        {DestinationScope::eeaOnly, MapView::jurisdiction, {"EeaAndUnmapped", "ZeroAbroad"}},
        {DestinationScope::eeaOnly,
         MapView::location,
         {"UnmappedOnly", "UsOperator", "ZeroAbroad"}},
        {DestinationScope::outsideEea, MapView::jurisdiction, {"UsOperator"}},
        {DestinationScope::outsideEea, MapView::location, {"EeaAndUnmapped"}},
        {DestinationScope::unattributed,
         MapView::jurisdiction,
         {"UnmappedOnly", "EeaAndUnmapped", "Local"}},
        {DestinationScope::unattributed, MapView::location, {"Local"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(label(c.scope)) +
                     (c.view == MapView::location ? " location" : " jurisdiction"));
        EXPECT_EQ(namesOf(searchAndFilter(list, "", {c.scope, SizeFloor::any}, c.view)),
                  c.expected);
    }
}

TEST(TrafficSearch, CountryOfFollowsView) {
    EXPECT_EQ(countryOf(destination("IE", "US", "Amazon"), MapView::location), "IE");
    EXPECT_EQ(countryOf(destination("IE", "US", "Amazon"), MapView::jurisdiction), "US");
    EXPECT_EQ(countryOf(local(), MapView::location), std::nullopt);
    EXPECT_EQ(countryOf(unknown(), MapView::location), std::nullopt);
    // No fallback to the server: a destination in DE with an unmapped operator has no country in
    // the jurisdiction view.
    EXPECT_EQ(countryOf(destination("DE", std::nullopt, "X"), MapView::jurisdiction), std::nullopt);
}

TEST(TrafficFilter, LabelsThresholdsAndCopy) {
    // The expected texts follow the order of the constant arrays, so a new scope or floor needs
    // its entry at the same position here. The floors count in steps of 1024: 100 * 1024 = 102400
    // bytes stands behind the 100 kB label.
    const std::vector<std::string> scopes{"Anywhere", "Outside the EEA", "Inside the EEA only",
                                          "Unattributed or local"};
    for (std::size_t i = 0; i < kDestinationScopes.size(); ++i) {
        EXPECT_EQ(label(kDestinationScopes[i]), scopes[i]);
    }
    const std::vector<std::string> floors{"Any amount", "At least 100 kB", "At least 1 MB"};
    const std::vector<int64_t> thresholds{0, 102400, 1048576};
    for (std::size_t i = 0; i < kSizeFloors.size(); ++i) {
        EXPECT_EQ(label(kSizeFloors[i]), floors[i]);
        EXPECT_EQ(threshold(kSizeFloors[i]), thresholds[i]);
    }

    const TrafficFilter initial;
    EXPECT_TRUE(initial.isEmpty());
    const TrafficFilter scoped = initial.copyWith(DestinationScope::eeaOnly);
    EXPECT_EQ(scoped, (TrafficFilter{DestinationScope::eeaOnly, SizeFloor::any}));
    // An absent argument keeps the current value, so the scope set one step earlier survives a
    // change of the floor.
    EXPECT_EQ(scoped.copyWith(std::nullopt, SizeFloor::mb1),
              (TrafficFilter{DestinationScope::eeaOnly, SizeFloor::mb1}));
}

TEST(TextCase, FoldsLettersAndCountsCharacters) {
    // Folding has to work on whole characters, since these letters take more than one byte in
    // UTF-8.
    EXPECT_EQ(lowerCase("ÅLAND Čechy ÜBER Ελλάδα МОСКВА Ÿ"), "åland čechy über ελλάδα москва ÿ");
    EXPECT_EQ(lowerCase("日本 \xff\xc3"), "日本 \xff\xc3");  // unfoldable and broken bytes pass
    // Counts characters and not bytes: å takes two bytes in UTF-8, so this text is three bytes
    // long but two characters.
    EXPECT_EQ(characterCount("ål"), 2u);
    EXPECT_EQ(characterCount("日本"), 2u);
}

}  // namespace
}  // namespace tovrel
