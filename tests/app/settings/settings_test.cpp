/*
 * Pins down how Settings behaves as a value: defaults, reading and writing JSON, copying,
 * equality, hashing and the sidebar width limits. JSON text goes through parsed() into a Settings,
 * which is compared whole with a default changed by copyWith, so a stray change in another field
 * fails too. The write side is checked once as literal text and once by reading the dump back. The
 * last test ties the lists of choices to their names, labels and day counts. No test touches a
 * file or leaves state for another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/settings/settings.h"

namespace tovrel {
namespace {

using Json = nlohmann::ordered_json;

// A syntax error throws in Json::parse before fromJson is reached, so the text given here must be
// well-formed JSON; what the tests vary is its content.
Settings parsed(const char* text) { return Settings::fromJson(Json::parse(text)); }

TEST(Settings, DefaultsAndDefaultFile) {
    const Settings s;
    EXPECT_EQ(s.themeMode, ThemeMode::system);
    EXPECT_EQ(s.mapMotion, MapMotion::always);
    EXPECT_EQ(s.retention, Retention::days30);
    EXPECT_TRUE(s.blockedApps.empty());
    EXPECT_FALSE(s.showLocal);
    EXPECT_EQ(s.sidebarWidth, 480.0);
    EXPECT_EQ(s.rowShows, RowShows::both);
    // Compared as text, so key order, indentation and number form all count. The ordered Json type
    // keeps keys in insertion order, retention is written as the number 30 rather than its name,
    // and the width keeps its ".0" because it is a double.
    EXPECT_EQ(s.toJson().dump(2),
              "{\n"
              "  \"version\": 1,\n"
              "  \"themeMode\": \"system\",\n"
              "  \"mapMotion\": \"always\",\n"
              "  \"retentionDays\": 30,\n"
              "  \"blockedApps\": [],\n"
              "  \"showLocal\": false,\n"
              "  \"sidebarWidth\": 480.0,\n"
              "  \"rowShows\": \"both\"\n"
              "}");
}

TEST(Settings, ReadsEachFieldAndFallsBackPerField) {
    struct Case {
        const char* json;
        Settings expected;
    };
    const Settings d;
    // The version must equal the number 1 or everything is ignored: 2, no version and "1" all lose
    // the dark theme, while 1.0 keeps it. After that a bad value costs its own field alone, so
    // "Dark" falls back to system while "never" beside it is read. Widths are held to 336..600
    // (1000 gives 600, 100 gives 336), but an unknown retention such as 14 is not rounded to 7; it
    // falls back to 30. Wrong entries in blockedApps are skipped one by one.
    const std::vector<Case> cases{
        {R"({"version":2,"themeMode":"dark"})", d},
        {R"({"themeMode":"dark"})", d},
        {R"({"version":"1","themeMode":"dark"})", d},
        {R"({"version":1.0,"themeMode":"dark"})", d.copyWith({.themeMode = ThemeMode::dark})},
        {R"({"version":1,"themeMode":"Dark","mapMotion":"never"})",
         d.copyWith({.mapMotion = MapMotion::never})},
        {R"({"version":1,"themeMode":3,"mapMotion":null,"rowShows":"bars"})",
         d.copyWith({.rowShows = RowShows::bars})},
        {R"({"version":1,"retentionDays":7})", d.copyWith({.retention = Retention::days7})},
        {R"({"version":1,"retentionDays":30})", d},
        {R"({"version":1,"retentionDays":14})", d},
        {R"({"version":1,"retentionDays":"7"})", d},
        {R"({"version":1,"sidebarWidth":1000})", d.copyWith({.sidebarWidth = 600.0})},
        {R"({"version":1,"sidebarWidth":100})", d.copyWith({.sidebarWidth = 336.0})},
        {R"({"version":1,"sidebarWidth":"400"})", d},
        {R"({"version":1,"sidebarWidth":400.5})", d.copyWith({.sidebarWidth = 400.5})},
        {R"({"version":1,"showLocal":"true"})", d},
        {R"({"version":1,"showLocal":1})", d},
        {R"({"version":1,"showLocal":true,"unknownKey":[1,2]})", d.copyWith({.showLocal = true})},
        {R"({"version":1,"blockedApps":["Safari","Mail",3,null]})",
         d.copyWith({.blockedApps = std::set<std::string>{"Mail", "Safari"}})},
        {R"({"version":1,"blockedApps":"Safari"})", d},
        {R"([1])", d},
    };
    for (const auto& c : cases) {
        // All cases fail on the same line, so the JSON in the trace is what tells them apart.
        SCOPED_TRACE(c.json);
        EXPECT_EQ(parsed(c.json), c.expected);
    }
}

TEST(Settings, WritesBlockedAppsSortedAndDropsUnknownKeys) {
    const Settings s =
        parsed(R"({"version":1,"blockedApps":["Safari","Mail",3,null],"extra":true})");
    const Json json = s.toJson();
    EXPECT_EQ(json["blockedApps"], Json::parse(R"(["Mail","Safari"])"));
    // Asked with contains because the const operator[] of this library requires the key to exist.
    EXPECT_FALSE(json.contains("extra"));
}

TEST(Settings, RoundTripsEveryField) {
    // Every value differs from its default, so a field dropped by either toJson or fromJson comes
    // back as the default and fails the comparison. Give a new field a non-default value here too.
    // 512.25 lies inside 336..600, so reading does not clamp it.
    const Settings s = Settings{}.copyWith({.themeMode = ThemeMode::light,
                                            .mapMotion = MapMotion::system,
                                            .retention = Retention::days7,
                                            .blockedApps = std::set<std::string>{"b", "a"},
                                            .showLocal = true,
                                            .sidebarWidth = 512.25,
                                            .rowShows = RowShows::numbers});
    EXPECT_EQ(Settings::fromJson(Json::parse(s.toJson().dump(2))), s);
}

TEST(Settings, EqualityAndHash) {
    const Settings ab = Settings{}.copyWith({.blockedApps = std::set<std::string>{"a", "b"}});
    const Settings ba = Settings{}.copyWith({.blockedApps = std::set<std::string>{"b", "a"}});
    EXPECT_EQ(ab, ba);
    // Equal settings must hash alike, whatever order the apps were listed in.
    EXPECT_EQ(std::hash<Settings>{}(ab), std::hash<Settings>{}(ba));
    EXPECT_NE(ab, Settings{});

    // NaN is unequal to itself, and settings holding it follow that rule. This also shows that
    // copyWith stores the width as given: clampSidebar would have turned NaN into 480.
    const Settings nan =
        Settings{}.copyWith({.sidebarWidth = std::numeric_limits<double>::quiet_NaN()});
    EXPECT_NE(nan, nan);

    // The two zeros compare equal although their bits differ, so a hash taken from the raw bits
    // would break the rule that equal values hash alike.
    const Settings zero = Settings{}.copyWith({.sidebarWidth = 0.0});
    const Settings minusZero = Settings{}.copyWith({.sidebarWidth = -0.0});
    EXPECT_EQ(zero, minusZero);
    EXPECT_EQ(std::hash<Settings>{}(zero), std::hash<Settings>{}(minusZero));
}

TEST(Settings, CopyWithReplacesOnlyGivenFields) {
    const Settings base = Settings{}.copyWith({.themeMode = ThemeMode::dark, .showLocal = true});
    const Settings copy = base.copyWith({.rowShows = RowShows::bars});
    EXPECT_EQ(copy.themeMode, ThemeMode::dark);
    EXPECT_TRUE(copy.showLocal);
    EXPECT_EQ(copy.rowShows, RowShows::bars);
    // An empty change set gives an equal copy.
    EXPECT_EQ(base.copyWith({}), base);
}

TEST(Settings, SidebarClampAndLimit) {
    struct Case {
        double in;
        double clamped;
        double limit;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The same input is tried as a width to clamp and as the argument of sidebarLimitFor. The
    // limits listed fit the input minus 660, held to 336..600: 1000 gives 340, 1200 gives 540, 900
    // would give 240 and is raised to 336, 1500 would give 840 and is cut to 600. NaN has no
    // order, so it needs its own answer: the default 480 as a width, the minimum 336 as a limit.
    const std::vector<Case> cases{
        {nan, 480.0, 336.0},
        {100.0, 336.0, 336.0},
        {900.0, 600.0, 336.0},
        {1000.0, 600.0, 340.0},
        {1200.0, 600.0, 540.0},
        {1500.0, 600.0, 600.0},
        {-std::numeric_limits<double>::infinity(), 336.0, 336.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Settings::clampSidebar(c.in), c.clamped);
        EXPECT_EQ(Settings::sidebarLimitFor(c.in), c.limit);
    }
}

TEST(SettingsChoices, NamesLabelsAndDays) {
    const std::vector<std::pair<std::string_view, std::string_view>> themes{
        {"system", "System"}, {"light", "Light"}, {"dark", "Dark"}};
    // The index runs over the array of choices, so the expected list must have the same order and
    // at least as many rows. A choice added to the array needs a row here.
    for (std::size_t i = 0; i < kThemeModes.size(); ++i) {
        EXPECT_EQ(name(kThemeModes[i]), themes[i].first);
        EXPECT_EQ(label(kThemeModes[i]), themes[i].second);
    }
    const std::vector<std::pair<std::string_view, std::string_view>> motions{
        {"system", "System"}, {"always", "Always"}, {"never", "Never"}};
    for (std::size_t i = 0; i < kMapMotions.size(); ++i) {
        EXPECT_EQ(name(kMapMotions[i]), motions[i].first);
        EXPECT_EQ(label(kMapMotions[i]), motions[i].second);
    }
    const std::vector<std::pair<std::string_view, std::string_view>> rows{
        {"both", "Both"}, {"numbers", "Numbers"}, {"bars", "Bars"}};
    for (std::size_t i = 0; i < kRowShows.size(); ++i) {
        EXPECT_EQ(name(kRowShows[i]), rows[i].first);
        EXPECT_EQ(label(kRowShows[i]), rows[i].second);
    }
    EXPECT_EQ(name(Retention::days7), "days7");
    EXPECT_EQ(name(Retention::days30), "days30");
    EXPECT_EQ(label(Retention::days7), "7 days");
    EXPECT_EQ(label(Retention::days30), "30 days");
    // The day count is the number stored under retentionDays in the JSON.
    EXPECT_EQ(days(Retention::days7), 7);
    EXPECT_EQ(days(Retention::days30), 30);
}

}  // namespace
}  // namespace tovrel
