/*
 * Table tests for the small functions that turn traffic figures into text and labels: byte sizes,
 * shares, the chip that says where an app sends to, the latest place and the action names. They
 * keep no state, so each row is an input with its expected result. Most rows sit right at a
 * rounding or unit boundary, where a small change in the arithmetic would show first.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "app/ui/values/byte_format.h"
#include "app/ui/values/latest_place.h"
#include "app/ui/values/process_action.h"
#include "app/ui/values/sent_to_chip.h"
#include "tests/app/model/traffic_records.h"

namespace tovrel {
namespace {

using namespace tovrel::testing;

// One row of the byte tables, used for both the full and the compact format.
struct FormatCase {
    int64_t bytes;
    std::string expected;
};

TEST(ByteFormat, FormatBytes) {
    const int64_t tb = int64_t{1} << 40;
    // The unit is picked from the exact byte count before rounding. 1048575 is one byte short of a
    // megabyte, so it stays in KB and prints as 1024.0. TB is the largest unit, so bigger values
    // just get a larger number.
    const std::vector<FormatCase> cases{
        {0, "0 B"},
        {-5, "-5 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},
        // An exact half rounds up; a value just below one does not.
        {1280, "1.3 KB"},
        {1075, "1.0 KB"},
        {1310720, "1.3 MB"},
        {1048576, "1.0 MB"},
        {1000000000, "953.7 MB"},
        {tb, "1.0 TB"},
        {tb * 1024, "1024.0 TB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(formatBytes(c.bytes), c.expected);
    }
}

// Qt applies the user's locale to the C library at start-up; figures must still use a point.
TEST(ByteFormat, FiguresIgnoreTheProcessLocale) {
    // A null name only asks for the current locale. The answer is copied, because a later
    // setlocale call may overwrite the returned text.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    bool commaLocale = false;
    // The same locale has different names on different systems, so the first one that can be set
    // is used.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            commaLocale = true;
            break;
        }
    }
    if (!commaLocale) GTEST_SKIP() << "no locale with a decimal comma is installed";
    // The three texts are made while the comma locale is active. The old locale is set back before
    // they are compared, so other tests are not affected.
    const std::string bytes = formatBytes(1536);
    const std::string compact = compactBytes(1536);
    const std::string share = sharePercent(1, 3);
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(bytes, "1.5 KB");
    EXPECT_EQ(compact, "1.5 KB");
    EXPECT_EQ(share, "33.33%");
}

TEST(ByteFormat, CompactBytes) {
    const int64_t pb = int64_t{1} << 50;
    // Unlike the full format, this one changes unit after rounding and keeps the number short.
    // 10188 / 1024 = 9.949 gives 9.9, while 10189 / 1024 = 9.950 would round to 10.0 and so loses
    // its decimal. 1023488 / 1024 = 999.5 would round to 1000, so it becomes 1.0 MB. PB is the
    // last unit and may grow past 999.
    const std::vector<FormatCase> cases{
        {0, "0 B"},
        {999, "999 B"},
        {1000, "1.0 KB"},
        {10188, "9.9 KB"},
        {10189, "10 KB"},
        {1023487, "999 KB"},
        {1023488, "1.0 MB"},
        {pb, "1.0 PB"},
        {pb * 2000, "2000 PB"},
        // 1.25 and 3.25 are exact halves and round up; 1.2498 does not.
        {1280, "1.3 KB"},
        {3328, "3.3 KB"},
        {1279, "1.2 KB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(compactBytes(c.bytes), c.expected);
    }
}

TEST(ByteFormat, SharePercent) {
    struct Case {
        int64_t part;
        int64_t whole;
        std::string expected;
    };
    // A zero whole or a part of zero or less gives 0.00% with no division. A small positive part
    // never looks like zero: 50 in a million is 0.005% and rounds up to 0.01%, while 49 falls
    // below that and gets the less-than sign.
    const std::vector<Case> cases{
        {1, 0, "0.00%"},         {0, 10, "0.00%"},       {-1, 10, "0.00%"},
        {1, 3, "33.33%"},        {1, 1, "100.00%"},      {1, 1000000, "<0.01%"},
        {100, 1000000, "0.01%"}, {50, 1000000, "0.01%"}, {49, 1000000, "<0.01%"},
        {1, 800, "0.13%"},  // 0.125 exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.part) + " of " + std::to_string(c.whole));
        EXPECT_EQ(sharePercent(c.part, c.whole), c.expected);
    }
}

TEST(SentToChip, Percent) {
    struct Case {
        int64_t part;
        std::string expected;
    };
    // The parts are out of 1000. Halves round up, so 2.5% becomes 3%. Both ends are guarded: 0.4%
    // shows as <1% instead of 0%, and 99.5% stays at 99%, because 100% is kept for the full
    // amount.
    const std::vector<Case> cases{
        {0, "0%"},    {4, "<1%"},   {5, "1%"},    {15, "2%"},     {25, "3%"},
        {994, "99%"}, {995, "99%"}, {999, "99%"}, {1000, "100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(chipPercent(c.part, 1000), c.expected);
    }
    // An empty whole must give 0% and not divide by zero.
    EXPECT_EQ(chipPercent(5, 0), "0%");
}

TEST(SentToChip, KindsLabelsAndTooltips) {
    struct Case {
        const char* name;
        AppTraffic record;
        std::optional<SentToChip> expected;
    };
    const auto de = destination("DE", "DE", "Hetzner");
    const auto us = destination("US", "US", "Amazon");
    // In each pair the first number decides the shares. The second matters only for local traffic,
    // so an app that just receives from abroad gets no chip. The last field is the share named in
    // the label. US at 60% takes the label from EEA, a 50 to 50 tie stays with EEA, and US at 40%
    // with no EEA traffic still gives "EEA 0%". The tooltip lists larger shares first.
    const std::vector<Case> cases{
        {"local only", record("A", {{local(), {0, 7}}}),
         SentToChip{"Local", ChipKind::local, "Local 100%", 1.0}},
        {"receives abroad, some local", record("A", {{us, {0, 9000}}, {local(), {0, 1}}}),
         SentToChip{"Local", ChipKind::local, "Local 100%", 1.0}},
        {"receives abroad only", record("A", {{us, {0, 9000}}}), std::nullopt},
        {"only unattributed", record("A", {{unknown(), {40, 0}}}), std::nullopt},
        {"all EEA", record("A", {{de, {10, 0}}, {destination("FR", "FR", "OVH"), {30, 0}}}),
         SentToChip{"EEA 100%", ChipKind::home, "EEA 100%", 1.0}},
        {"EEA 60 US 40", record("A", {{de, {60, 0}}, {us, {40, 0}}}),
         SentToChip{"EEA 60%", ChipKind::mixed, "EEA 60%, US 40%", 0.6}},
        {"US 60 EEA 40", record("A", {{de, {40, 0}}, {us, {60, 0}}}),
         SentToChip{"US 60%", ChipKind::external, "US 60%, EEA 40%", 0.6}},
        {"US 50 EEA 50", record("A", {{us, {50, 0}}, {de, {50, 0}}}),
         SentToChip{"EEA 50%", ChipKind::mixed, "EEA 50%, US 50%", 0.5}},
        {"no EEA",
         record("A", {{destination("JP", "JP", "NTT"), {25, 0}},
                      {destination("CH", "CH", "Swisscom"), {35, 0}},
                      {us, {40, 0}}}),
         SentToChip{"EEA 0%", ChipKind::mixed, "US 40%, CH 35%, JP 25%", 0.0}},
        {"unattributed last", record("A", {{unknown(), {2, 0}}, {us, {38, 0}}, {de, {60, 0}}}),
         SentToChip{"EEA 60%", ChipKind::mixed, "EEA 60%, US 38%, ?? 2%", 0.6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SentToChip::of(c.record, MapView::location), c.expected);
    }
}

TEST(SentToChip, FollowsTheView) {
    // The first server stands in IE but its operator is in US. The second stands in US and its
    // operator has no known country.
    const AppTraffic r = record("A", {{destination("IE", "US", "Amazon"), {10, 0}},
                                      {destination("US", std::nullopt, "AS7"), {5, 0}}});
    // By location IE counts as EEA: 10 of 15 is 66.7%, shown as 67%.
    EXPECT_EQ(SentToChip::of(r, MapView::location),
              (SentToChip{"EEA 67%", ChipKind::mixed, "EEA 67%, US 33%", 10.0 / 15.0}));
    EXPECT_EQ(SentToChip::of(r, MapView::jurisdiction),
              (SentToChip{"US 67%", ChipKind::external, "US 67%, ?? 33%", 10.0 / 15.0}));
}

TEST(LatestPlace, HomeAwayOrNone) {
    struct Case {
        const char* name;
        std::vector<std::pair<TrafficDestination, int64_t>> entries;
        MapView view;
        std::optional<LatestPlace> expected;
    };
    // One destination outside the EEA is enough for away, however small: by operator, the single
    // byte to US outweighs 5 bytes to DE. Local traffic and entries of zero bytes are ignored, and
    // if nothing else is left there is no place. An unknown server or operator country counts as
    // away.
    const std::vector<Case> cases{
        {"empty", {}, MapView::location, std::nullopt},
        {"local and zero only",
         {{local(), 5}, {destination("US", "US", "X"), 0}},
         MapView::location,
         std::nullopt},
        {"EEA",
         {{destination("DE", "DE", "X"), 5}, {destination("FR", "US", "Y"), 1}},
         MapView::location,
         LatestPlace::home},
        {"operator abroad",
         {{destination("DE", "DE", "X"), 5}, {destination("FR", "US", "Y"), 1}},
         MapView::jurisdiction,
         LatestPlace::away},
        {"unknown server", {{unknown(), 5}}, MapView::location, LatestPlace::away},
        {"unmapped operator",
         {{destination("DE", std::nullopt, "X"), 5}},
         MapView::jurisdiction,
         LatestPlace::away},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DestinationSent map;
        // Assignment keeps the last value for a repeated destination, so each case lists a
        // destination once.
        for (const auto& [d, bytes] : c.entries) map[d] = bytes;
        EXPECT_EQ(latestPlace(map, c.view), c.expected);
    }
}

TEST(ProcessAction, Labels) {
    // The order matters, as each text is compared with the action at the same index. The wording
    // for showing the file depends on the platform.
    const std::vector<std::string> labels {
        "Export", "Copy destinations", "Show only this app",
#if defined(__APPLE__)
            "Reveal in Finder",
#else
            "Show in File Manager",
#endif
            "Quit", "Kill", "Block", "Unblock"
    };
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(kProcessActions.size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(label(kProcessActions[i]), labels[i]);
}

}  // namespace
}  // namespace tovrel
