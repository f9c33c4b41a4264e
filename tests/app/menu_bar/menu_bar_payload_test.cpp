/*
 * Checks the data handed to the menu bar: the sentence on today's traffic, the split by operator
 * class, the bar heights and the full payload that gathers them. Summaries and app records are
 * built by hand, run through one function at a time and compared with worked-out values; the
 * payload tests then check that the parts arrive under the right keys. Fractions and bar heights
 * are relative, so a change to one input can move the expected values of the others.
 */
#include "app/menu_bar/menu_bar_payload.h"

#include <gtest/gtest.h>

#include "app/menu_bar/menu_bar_sentence.h"
#include "tests/app/model/traffic_records.h"

namespace tovrel {
namespace {

using testing::destination;
using testing::record;

const TovrelTheme& theme() { return TovrelTheme::light(); }

// Takes the bytes in the same order in which split lists the classes. localSent keeps its default,
// so a test that needs local traffic sets it itself.
Summary sentBy(int64_t eea, int64_t us, int64_t other, int64_t unmapped) {
    Summary summary;
    summary.eeaSent = eea;
    summary.usSent = us;
    summary.otherSent = other;
    summary.unmappedSent = unmapped;
    return summary;
}

TEST(MenuBarSentence, NamesTheClassThatGotTheMostOfWhatLeft) {
    struct Case {
        Summary summary;
        std::string expected;
    };
    Summary localOnly;
    localOnly.localSent = 1000;
    // Shares are taken of the bytes that left the local network, unmapped ones included: 70 of 10
    // + 10 + 70 + 10 gives 70.00%. The EEA and US tie at 40 goes to the US. The sentence is empty
    // when nothing left, which covers the local-only summary, and also when unmapped operators got
    // everything, since there is no class to name.
    const std::vector<Case> cases = {
        {Summary{}, ""},
        {localOnly, ""},
        {sentBy(60, 30, 10, 0), "Today, 60.00% of what you sent went to EEA-based operators."},
        {sentBy(40, 40, 20, 0), "Today, 40.00% of what you sent went to US-based operators."},
        {sentBy(10, 10, 70, 10),
         "Today, 70.00% of what you sent went to operators based elsewhere."},
        {sentBy(0, 0, 0, 500), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(menuBarSentence(c.summary), c.expected);
    }
}

TEST(MenuBarSplit, KeepsClassOrderAndLeavesOutEmptyClasses) {
    EXPECT_TRUE(split(Summary{}, theme()).empty());

    // Unmapped bytes give no sentence but do get a segment here, so the split still fills its full
    // width.
    const auto unmappedOnly = split(sentBy(0, 0, 0, 500), theme());
    ASSERT_EQ(unmappedOnly.size(), 1u);
    EXPECT_DOUBLE_EQ(unmappedOnly[0]["fraction"].get<double>(), 1.0);
    EXPECT_EQ(unmappedOnly[0]["argb"].get<Argb>(), theme().unmapped);

    // The US class has no bytes and gets no entry, so later classes move up: index 1 is the other
    // class, not the US one. The fractions are of the total of 100, hence 0.5 for the 50 home
    // bytes.
    const auto mixed = split(sentBy(50, 0, 25, 25), theme());
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_EQ(mixed[0]["argb"].get<Argb>(), theme().home);
    EXPECT_DOUBLE_EQ(mixed[0]["fraction"].get<double>(), 0.5);
    EXPECT_EQ(mixed[1]["argb"].get<Argb>(), theme().other);
    EXPECT_EQ(mixed[2]["argb"].get<Argb>(), theme().unmapped);
}

// An app whose six slots carry the given home, external and abroad bytes.
AppTraffic slotted(std::vector<int64_t> home, std::vector<int64_t> external,
                   std::vector<CountryBytes> abroad) {
    AppTraffic app;
    app.homeBars = std::move(home);
    app.externalBars = std::move(external);
    app.abroadBars = std::move(abroad);
    return app;
}

TEST(MenuBarBalanceBars, ScalesToTheFullestSlotAndMarksOneCountryHoldingMoreThanHalf) {
    // Slot totals over both apps are 100, 100, 50 and 200, so every height is divided by 200: slot
    // 0 gives 40 / 200 = 0.2 and 60 / 200 = 0.3. Dominance is measured against the slot's own
    // total, home bytes included. The US has 60 of 100 in slot 0 and dominates; in slot 3 CN has
    // 90 of the 100 external bytes but only 90 of 200 overall, so it does not.
    const std::vector<AppTraffic> list = {
        // Slot 0: 60 % to the US. Slot 1: exactly half to the US. Slot 2: only home bytes.
        slotted({40, 50, 50, 0, 0, 0}, {60, 50, 0, 0, 0, 0},
                {{{"US", 60}}, {{"US", 50}}, {}, {}, {}, {}}),
        // Fewer than six slots add only what they have; it lifts slot 3 to the top.
        slotted({0, 0, 0, 100, 0}, {0, 0, 0, 100}, {{}, {}, {}, {{"CN", 90}, {"RU", 10}}}),
    };
    const auto slots = balanceBars(list);
    ASSERT_EQ(slots.size(), kBarSlots);
    struct Expected {
        double home;
        double external;
        bool dominated;
    };
    const std::vector<Expected> expected = {
        {0.2, 0.3, true},  {0.25, 0.25, false}, {0.25, 0.0, false},
        {0.5, 0.5, false}, {0.0, 0.0, false},   {0.0, 0.0, false},
    };
    for (std::size_t i = 0; i < kBarSlots; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(slots[i]["home"].get<double>(), expected[i].home);
        EXPECT_DOUBLE_EQ(slots[i]["external"].get<double>(), expected[i].external);
        EXPECT_EQ(slots[i]["dominated"].get<bool>(), expected[i].dominated);
    }
}

TEST(MenuBarBars, OutAndInShareOneScale) {
    AppTraffic app;
    // The largest value in either direction, 40, is the divisor for both: 10 sent gives 0.25 and
    // 20 received gives 0.5. Separate scales would draw the 20 at full height. Slots past the end
    // of the shorter list count as zero.
    app.sentBars = {10, 40};
    app.receivedBars = {20, 0, 0, 0, 0, 5};
    const auto slots = bars(app);
    ASSERT_EQ(slots.size(), kBarSlots);
    EXPECT_DOUBLE_EQ(slots[0]["out"].get<double>(), 0.25);
    EXPECT_DOUBLE_EQ(slots[0]["in"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(slots[1]["out"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(slots[5]["out"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(slots[5]["in"].get<double>(), 0.125);

    // With no bytes the largest value is zero, and the heights must come out as 0 and not as the
    // result of a division by zero.
    for (const auto& slot : bars(AppTraffic{})) {
        EXPECT_EQ(slot["out"].get<double>(), 0.0);
        EXPECT_EQ(slot["in"].get<double>(), 0.0);
    }
}

TEST(MenuBarPayload, HasItsKeysInOrderAndDescribesNoTrafficAsEmpty) {
    const MenuBarPayload payload =
        menuBarPayload({}, std::nullopt, {}, Summary{}, theme(), MapView::location);
    // Comparing the keys as a list makes their order part of the check, so a key added to the
    // payload needs its entry at the same position here.
    std::vector<std::string> keys;
    for (const auto& item : payload.items()) keys.push_back(item.key());
    const std::vector<std::string> expected = {
        "latestCountry", "latestOperator", "latestArgb",  "sentence",  "bars",
        "split",         "apps",           "accentOut",   "accentIn",  "homeArgb",
        "externalArgb",  "mixedArgb",      "blockedArgb", "surface",   "surfaceRaised",
        "border",        "textStrong",     "textDim",     "textFaint", "controlBorder",
    };
    EXPECT_EQ(keys, expected);

    EXPECT_EQ(payload["latestCountry"], "");
    EXPECT_EQ(payload["latestOperator"], "");
    EXPECT_EQ(payload["latestArgb"].get<Argb>(), theme().textDim);
    EXPECT_EQ(payload["sentence"], "");
    EXPECT_TRUE(payload["split"].empty());
    EXPECT_TRUE(payload["apps"].empty());
    // The bars keep their full number of slots even without traffic, unlike split and apps, which
    // become empty lists.
    ASSERT_EQ(payload["bars"].size(), kBarSlots);
    for (const auto& slot : payload["bars"]) {
        EXPECT_EQ(slot["home"].get<double>(), 0.0);
        EXPECT_EQ(slot["external"].get<double>(), 0.0);
        EXPECT_FALSE(slot["dominated"].get<bool>());
    }
    EXPECT_EQ(payload["textStrong"].get<Argb>(), theme().textStrong);
    EXPECT_EQ(payload["controlBorder"].get<Argb>(), theme().controlBorder);
    // Every colour is an unsigned integer: an ARGB with alpha FF would be negative as int32.
    EXPECT_TRUE(payload["surface"].is_number_unsigned());
}

TEST(MenuBarPayload, LatestSendWithoutJurisdictionIsDim) {
    const MenuBarPayload unknown = menuBarPayload({}, LatestSend{std::nullopt, "Unmapped"}, {},
                                                  Summary{}, theme(), MapView::location);
    EXPECT_EQ(unknown["latestCountry"], "Operator unknown");
    EXPECT_EQ(unknown["latestOperator"], "Unmapped");
    EXPECT_EQ(unknown["latestArgb"].get<Argb>(), theme().textDim);

    // The counterpart with a known country: a US operator takes the external colour, so the dim
    // colour above comes from the missing jurisdiction and not from having a latest send at all.
    const MenuBarPayload abroad =
        menuBarPayload({}, LatestSend{"US", "Google"}, {}, Summary{}, theme(), MapView::location);
    EXPECT_EQ(abroad["latestCountry"], "United States");
    EXPECT_EQ(abroad["latestArgb"].get<Argb>(), theme().external);
}

TEST(MenuBarPayload, ListsTheThreeBusiestAppsWithChipAndBlockedMark) {
    // Every app sends the same 100 bytes, so the rate alone decides the ranking and the
    // destination alone decides the chip.
    auto app = [](std::string name, double rate, TrafficDestination to) {
        AppTraffic r = record(name, {{to, {100, 0}}});
        r.rate = rate;
        return r;
    };
    const auto hetzner = destination("DE", "DE", "Hetzner");
    // The rates are 50, 20, 20 and 5, and three places are filled, so Slack drops out. Mail and
    // Zoom tie at 20 and are listed out of name order here, which shows that the tie is settled by
    // name and not by input order.
    const std::vector<AppTraffic> list = {
        app("Slack", 5, destination("US", "US", "Amazon")),
        app("Firefox", 50, hetzner),
        app("Zoom", 20, hetzner),
        app("Mail", 20, destination("??", std::nullopt, "Unmapped")),
    };
    const MenuBarPayload payload =
        menuBarPayload({"Zoom"}, std::nullopt, list, Summary{}, theme(), MapView::location);
    const auto& apps = payload["apps"];
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[0]["name"], "Firefox");
    EXPECT_EQ(apps[0]["chip"], "EEA 100%");
    EXPECT_EQ(apps[0]["chipArgb"].get<Argb>(), theme().home);
    EXPECT_FALSE(apps[0]["blocked"].get<bool>());
    EXPECT_EQ(apps[1]["name"], "Mail");  // ties on rate by name
    // An app whose bytes all went to a destination without an operator country gets an empty chip
    // in the dim colour, but keeps its place in the list.
    EXPECT_EQ(apps[1]["chip"], "");
    EXPECT_EQ(apps[1]["chipArgb"].get<Argb>(), theme().textDim);
    EXPECT_EQ(apps[2]["name"], "Zoom");
    EXPECT_TRUE(apps[2]["blocked"].get<bool>());
    EXPECT_EQ(apps[2]["bars"].size(), kBarSlots);
}

}  // namespace
}  // namespace tovrel
