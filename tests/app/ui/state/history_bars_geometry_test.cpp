/*
 * Checks the arithmetic that turns a list of days into bars, date labels, a shaded span and a
 * period line. The width is split into equal slots, one for each day; the lowest 18 of the height
 * are kept for labels, and the base line halves the rest. Day starts are local, so each test
 * creates its TimeZone before it calls days().
 */
#include "app/ui/state/history_bars_geometry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/history/local_time.h"
#include "tests/app/history/history_test_support.h"

namespace tovrel {
namespace {

using namespace std::chrono;
using testing::TimeZone;

// Large enough that a day of 1 beside it would scale to almost nothing, which brings the minimum
// bar length into play.
constexpr int64_t kGb = 10'000'000'000;

// The list runs from the oldest day to 30 March 2025, the day that gets the label "Today". Traffic
// stays at zero unless a test fills it in.
std::vector<HistoryDay> days(int count) {
    const int64_t now =
        duration_cast<milliseconds>((sys_days(2025y / March / 30) + hours(10)).time_since_epoch())
            .count();
    std::vector<HistoryDay> result;
    for (int64_t start : localDayStarts(now, count)) result.push_back({.dayStart = start});
    return result;
}

// A fixed 6 for each character keeps positions exact and independent of fonts: "Today" is 30 wide
// and "Mar 29" is 36.
double labelWidth(const std::string& text) { return 6.0 * static_cast<double>(text.size()); }

std::vector<std::string> labelTexts(const BarsGeometry& g) {
    std::vector<std::string> texts;
    for (const BarsLabel& label : g.labels) texts.push_back(label.text);
    return texts;
}

TEST(HistoryBarsGeometry, LabelsEverySeventhDayAndToday) {
    const TimeZone zone("UTC0");
    EXPECT_EQ(labelTexts(layoutHistoryBars(days(7), 700, 120, {}, {}, labelWidth)),
              (std::vector<std::string>{"Mar 24", "Today"}));
    const BarsGeometry month = layoutHistoryBars(days(30), 1200, 120, {}, {}, labelWidth);
    EXPECT_EQ(labelTexts(month),
              (std::vector<std::string>{"Mar 1", "Mar 8", "Mar 15", "Mar 22", "Mar 29", "Today"}));
    // Centred on their slots (40 wide), the first one kept inside the area.
    EXPECT_DOUBLE_EQ(month.labels[1].x, 7.5 * 40 - 15);
    EXPECT_DOUBLE_EQ(month.labels.back().x, 29.5 * 40 - 15);
    // Slots are 10 wide here, so a centred "Today" would end at 295 + 15 = 310. It is pushed back
    // to end at 300.
    EXPECT_DOUBLE_EQ(layoutHistoryBars(days(30), 300, 120, {}, {}, labelWidth).labels.back().x,
                     300 - 30);
    EXPECT_DOUBLE_EQ(month.labelTop, 120 - 18 + 3);
}

// At a width of 600 the slots are 20 wide. "Mar 29" is centred on 570 and ends at 588, while
// "Today", held to the right edge, starts at 570, so the date gives way. At 1200 the date ends at
// 1158 and "Today" starts at 1165, so both stay.
TEST(HistoryBarsGeometry, ADateThatWouldRunIntoTodayIsLeftOut) {
    const TimeZone zone("UTC0");
    // Day 28's label ends past the start of "Today" on a narrow strip.
    EXPECT_EQ(labelTexts(layoutHistoryBars(days(30), 600, 120, {}, {}, labelWidth)),
              (std::vector<std::string>{"Mar 1", "Mar 8", "Mar 15", "Mar 22", "Today"}));
    EXPECT_EQ(labelTexts(layoutHistoryBars(days(1), 600, 120, {}, {}, labelWidth)),
              (std::vector<std::string>{"Today"}));
}

TEST(HistoryBarsGeometry, BarLengthsScaleToTheBusiestDayWithAVisibleFloor) {
    const TimeZone zone("UTC0");
    std::vector<HistoryDay> week = days(7);
    week[0].sent = 1;
    week[1].sent = kGb;
    week[1].homeSent = kGb / 2;
    week[1].received = kGb / 4;
    week[1].homeReceived = kGb;  // more than received: held to it
    week[2].received = 3;
    week[2].homeReceived = -5;

    const BarsGeometry g = layoutHistoryBars(week, 700, 118, {}, {}, labelWidth);
    EXPECT_DOUBLE_EQ(g.slot, 100);
    EXPECT_DOUBLE_EQ(g.barWidth, 14);  // 0.62 x 100, held to 14
    EXPECT_DOUBLE_EQ(g.baseY, 50);
    // The longest bar stops 4 short of the 50 on either side of the base line.
    const double longest = 46;
    // Any traffic at all must stay visible, so a day of 1 gets 1.5; a day without traffic, such as
    // days[3], gets 0.
    EXPECT_DOUBLE_EQ(g.days[0].sent, 1.5);
    EXPECT_DOUBLE_EQ(g.days[1].sent, longest);
    EXPECT_DOUBLE_EQ(g.days[1].homeSent, longest / 2);
    EXPECT_DOUBLE_EQ(g.days[1].received, longest / 4);
    EXPECT_DOUBLE_EQ(g.days[1].homeReceived, longest / 4);
    EXPECT_DOUBLE_EQ(g.days[2].homeReceived, 0);
    EXPECT_DOUBLE_EQ(g.days[3].sent, 0);
    EXPECT_DOUBLE_EQ(g.days[1].x, 100 + (100 - 14) / 2.0);
    // A slot of 1 would give a bar of 0.62, so the lower limit of 2 applies, even though the bar
    // is then wider than its slot.
    EXPECT_DOUBLE_EQ(layoutHistoryBars(days(30), 30, 118, {}, {}, labelWidth).barWidth, 2);
}

TEST(HistoryBarsGeometry, WithNoTrafficOnlyTheFrameIsDrawn) {
    const TimeZone zone("UTC0");
    const BarsGeometry g = layoutHistoryBars(days(7), 700, 118, {}, DaySpan{5, 6}, labelWidth);
    for (const DayBars& day : g.days) {
        EXPECT_EQ(day.sent + day.received + day.homeSent + day.homeReceived, 0);
    }
    ASSERT_TRUE(g.periodLine);
    // The span includes both of its days, so days 5 and 6 reach from 500 to 700, and the line is
    // drawn in by 19 at each end.
    EXPECT_DOUBLE_EQ(g.periodLine->x1, 5 * 100 + 19);
    EXPECT_DOUBLE_EQ(g.periodLine->x2, 7 * 100 - 19);
    EXPECT_DOUBLE_EQ(g.periodLine->y, 118 - 18 + 2.5);
    EXPECT_EQ(g.labels.size(), 2u);

    EXPECT_FALSE(layoutHistoryBars(days(7), 700, 118, {}, {}, labelWidth).periodLine);
    // Without days there is no slot to place anything in, so the result is the default geometry
    // even when a period span is given.
    EXPECT_EQ(layoutHistoryBars({}, 700, 118, {}, DaySpan{0, 0}, labelWidth), BarsGeometry{});
}

TEST(HistoryBarsGeometry, DaysOutsideTheShadedSpanAreDimmed) {
    const TimeZone zone("UTC0");
    const BarsGeometry g = layoutHistoryBars(days(7), 700, 118, DaySpan{2, 4}, {}, labelWidth);
    ASSERT_TRUE(g.shade);
    // The shade covers whole slots, from the left edge of day 2 to the right edge of day 4.
    EXPECT_DOUBLE_EQ(g.shade->x1, 200);
    EXPECT_DOUBLE_EQ(g.shade->x2, 500);
    EXPECT_DOUBLE_EQ(g.shadeBottom, 100);
    std::vector<bool> dimmed;
    for (const DayBars& day : g.days) dimmed.push_back(day.dimmed);
    EXPECT_EQ(dimmed, (std::vector<bool>{true, true, false, false, false, true, true}));
}

}  // namespace
}  // namespace tovrel
