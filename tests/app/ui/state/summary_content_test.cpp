/*
 * Checks the texts and figures of the summary pane, built in one call from the byte sums, the
 * period or picked days, an optional selection name and a flag that shows amounts in place of
 * shares. The sums feed the legend, the split bar and the total, which treat local traffic
 * differently. The helpers pull one column out of the legend so that it can be compared as a list.
 */
#include "app/ui/state/summary_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/history/history_test_support.h"

namespace tovrel {
namespace {

using testing::TimeZone;

std::vector<std::string> legendLabels(const SummaryContent& c) {
    std::vector<std::string> labels;
    for (const LegendRow& row : c.legend) labels.push_back(row.label);
    return labels;
}

std::vector<std::string> legendFigures(const SummaryContent& c) {
    std::vector<std::string> figures;
    for (const LegendRow& row : c.legend) figures.push_back(row.figure);
    return figures;
}

// These rows show even at zero. Local and unmapped traffic add theirs below, and only when there
// is some.
const std::vector<std::string> kFixedRows = {"EEA-based operators", "US-based operators", "Other"};

TEST(SummaryContent, NoTrafficShowsZerosAnEmptyBarAndNoOperators) {
    const SummaryContent c = summaryContent({}, Period::all, std::nullopt, std::nullopt, false);
    EXPECT_EQ(c.rightNowHeading, "Right now");
    EXPECT_EQ(c.outRate, "0 B/s");
    EXPECT_EQ(c.inRate, "0 B/s");
    EXPECT_EQ(c.whereHeading, "Where your data went");
    EXPECT_EQ(c.subLine, "by operator jurisdiction, all history");
    EXPECT_EQ(c.total, "0 B");
    EXPECT_TRUE(c.split.empty());
    EXPECT_EQ(legendLabels(c), kFixedRows);
    EXPECT_EQ(legendFigures(c), (std::vector<std::string>(3, "0.00%")));
    EXPECT_EQ(c.operatorsHeading, "Top operators by data sent");
    EXPECT_TRUE(c.operators.empty());
}

TEST(SummaryContent, RatesAreAFifthOfTheLiveWindowTruncated) {
    Summary s;
    // The window covers five seconds and the division drops the remainder: 9 / 5 gives 1, and 7684
    // / 5 gives 1536, which is 1.5 KB.
    s.liveSent = 9;
    s.liveReceived = 5 * 1536 + 4;
    const SummaryContent c = summaryContent(s, Period::hour, std::nullopt, std::nullopt, false);
    EXPECT_EQ(c.outRate, "1 B/s");
    EXPECT_EQ(c.inRate, "1.5 KB/s");
}

TEST(SummaryContent, SharesOfWhatMovedAndTheBarInItsFixedOrder) {
    struct Case {
        const char* name;
        Summary summary;
        std::vector<std::string> labels;
        std::vector<std::string> figures;
        std::vector<JurisdictionClass> segments;
        std::string total;
    };
    // The sums come to 1'000'000 bytes. One byte is 0.0001 %, which shows as "<0.01%" so that it
    // is not taken for nothing, and 999'899 gives 99.99%.
    Summary tiny;
    tiny.eeaSent = 1;
    tiny.usSent = 999'899;
    tiny.otherSent = 100;
    Summary local;
    // The bar and the shares count local bytes, the total does not: the bar is all local while the
    // total reads 0 B.
    local.localSent = 2048;
    // 500 bytes were sent, so 100 make 20 % and 300 make 60 %. The single local byte was received
    // and adds nothing to the shares.
    Summary all;
    all.unmappedSent = 100;
    all.localReceived = 1;  // only received: the row shows, the bar has no local part
    all.usSent = 300;
    all.eeaSent = 100;
    const std::vector<Case> cases = {
        {"one byte in a million and a hundred",
         tiny,
         kFixedRows,
         {"<0.01%", "99.99%", "0.01%"},
         {JurisdictionClass::eea, JurisdictionClass::us, JurisdictionClass::other},
         "976.6 KB"},
        {"only local traffic",
         local,
         {"EEA-based operators", "US-based operators", "Other", "Never left this computer"},
         {"0.00%", "0.00%", "0.00%", "100.00%"},
         {JurisdictionClass::local},
         "0 B"},
        {"unmapped comes last; local counts by what it sent",
         all,
         {"EEA-based operators", "US-based operators", "Other", "Never left this computer",
          "Unmapped"},
         {"20.00%", "60.00%", "0.00%", "0.00%", "20.00%"},
         {JurisdictionClass::eea, JurisdictionClass::us, JurisdictionClass::unmapped},
         "500 B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SummaryContent content =
            summaryContent(c.summary, Period::all, std::nullopt, std::nullopt, false);
        EXPECT_EQ(legendLabels(content), c.labels);
        EXPECT_EQ(legendFigures(content), c.figures);
        std::vector<JurisdictionClass> segments;
        // Adds up the lengths so far. Each segment must start where the one before ended, and
        // together they must fill the bar, whose whole length is 1.
        double end = 0;
        for (const SplitSegment& segment : content.split) {
            segments.push_back(segment.cls);
            EXPECT_DOUBLE_EQ(segment.start, end);
            end += segment.length;
        }
        EXPECT_EQ(segments, c.segments);
        EXPECT_NEAR(end, 1.0, 1e-12);
        EXPECT_EQ(content.total, c.total);
    }
}

TEST(SummaryContent, AmountsShowSentAndReceivedWithArrows) {
    Summary s;
    s.eeaSent = 1280;
    s.eeaReceived = 1'048'576;
    const SummaryContent c = summaryContent(s, Period::all, std::nullopt, std::nullopt, true);
    ASSERT_EQ(c.legend.size(), 3u);
    // Compares only from the first space on. 1280 bytes are exactly 1.25 KB, halfway between 1.2
    // and 1.3, so the check does not depend on which way that is rounded.
    EXPECT_EQ(c.legend[0].figure.substr(c.legend[0].figure.find(' ')), " KB ↑  1.0 MB ↓");
    EXPECT_EQ(c.legend[1].figure, "0 B ↑  0 B ↓");
}

TEST(SummaryContent, PickedDaysNameTheSubLine) {
    const TimeZone zone("UTC0");
    // The end is midnight after the last day, so two days from Mar 4 read as Mar 4 to Mar 5.
    // Picked days win over the period, and the hour passed below leaves no trace in the text.
    const HistoryRange days{1'741'046'400'000, 1'741'046'400'000 + 2 * 86'400'000};  // Mar 4, 5
    EXPECT_EQ(summaryContent({}, Period::hour, days, std::nullopt, false).subLine,
              "by operator jurisdiction, Mar 4 – Mar 5");
}

TEST(SummaryContent, ASelectionNamesEveryHeading) {
    Summary s;
    s.topOperators = {{"Hetzner Online", "DE", 2048}, {"Google", "US", 10}, {"Mystery", {}, 0}};
    const SummaryContent c =
        summaryContent(s, Period::hours24, std::nullopt, "Mail · Google", false);
    EXPECT_EQ(c.rightNowHeading, "Right now · Mail · Google");
    EXPECT_EQ(c.whereHeading, "Where Mail · Google's data went");
    EXPECT_EQ(c.subLine, "by operator jurisdiction, last 24 hours");
    EXPECT_EQ(c.operatorsHeading, "Operators Mail · Google sent to");
    const std::vector<OperatorLine> expected = {
        {"Hetzner Online", "DE", ChipLook::home, "2.0 KB"},
        {"Google", "US", ChipLook::external, "10 B"},
        {"Mystery", "??", ChipLook::none, "0 B"},
    };
    EXPECT_EQ(c.operators, expected);
}

}  // namespace
}  // namespace tovrel
