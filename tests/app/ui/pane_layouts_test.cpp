/*
 * Checks three pieces of pane presentation from plain values, without creating a widget: the
 * colour role of a banner, the card stack of the summary with its legend fitting, and the history
 * strip. The layout tests pass in sizes and compare the boxes that come out, largely with one
 * another. A changed summary margin therefore moves the expectations along with the result, while
 * the gaps, insets and column widths written as numbers are fixed.
 */
#include <gtest/gtest.h>

#include "app/ui/banner_strip.h"
#include "app/ui/history_strip_layout.h"
#include "app/ui/summary_layout.h"

namespace tovrel {
namespace {

TEST(BannerStrip, AWarningWithItsOwnIconKeepsTheWarningColour) {
    struct Case {
        const char* name;
        bool warning;
        std::optional<BannerIcon> icon;
        // A pointer to member compares which theme field was chosen, not the colour in it, so two
        // roles with equal colours still count as different.
        Argb TovrelTheme::*role;
    };
    // The warning flag decides before the icon does: the second row carries an info icon and still
    // gets accentOut, like the plain warning. Without a warning, a download icon gives textFaint
    // and no icon gives accentIn.
    const std::vector<Case> cases = {
        {"warning triangle", true, std::nullopt, &TovrelTheme::accentOut},
        {"warning with an info icon", true, BannerIcon::info, &TovrelTheme::accentOut},
        {"notice with a download icon", false, BannerIcon::download, &TovrelTheme::textFaint},
        {"plain check", false, std::nullopt, &TovrelTheme::accentIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Banner banner;
        banner.warning = c.warning;
        banner.icon = c.icon;
        EXPECT_EQ(bannerIconRole(banner), c.role);
    }
}

TEST(SummaryLayout, CardsStackWithTheirGapsAndTheOperatorColumnsLineUp) {
    const SummaryLayout l = layoutSummary({.width = 319,
                                           .legendRows = 4,
                                           .operatorRows = 5,
                                           .footnoteHeight = 42,
                                           .toggleWidth = 70,
                                           .toggleHeight = 24});
    EXPECT_DOUBLE_EQ(l.cards[0].x, kSummaryMargin);
    EXPECT_DOUBLE_EQ(l.cards[0].width, 319 - 2 * kSummaryMargin);
    EXPECT_DOUBLE_EQ(l.cards[1].y, l.cards[0].bottom() + 10);
    EXPECT_DOUBLE_EQ(l.cards[2].y, l.cards[1].bottom() + 10);
    EXPECT_DOUBLE_EQ(l.footnote.y, l.cards[2].bottom() + 14);
    EXPECT_DOUBLE_EQ(l.contentHeight, l.footnote.bottom() + kSummaryMargin);

    // Two equal tiles 8 apart, filling the card inside its inset of 12.
    EXPECT_DOUBLE_EQ(l.tiles[0].width, l.tiles[1].width);
    // The card is 319 less two margins wide. Two insets of 12 and this gap of 8 take 32 of that,
    // and the tiles share the remainder equally.
    EXPECT_DOUBLE_EQ(l.tiles[1].x - l.tiles[0].right(), 8);
    EXPECT_DOUBLE_EQ(l.tiles[0].x, l.cards[0].x + 12);
    EXPECT_DOUBLE_EQ(l.tiles[1].right(), l.cards[0].right() - 12);

    EXPECT_DOUBLE_EQ(l.toggle.right(), l.cards[1].right() - 12);
    EXPECT_LE(l.whereHeading.right(), l.toggle.x);
    EXPECT_DOUBLE_EQ(l.bar.height, 10);
    ASSERT_EQ(l.legend.size(), 4u);
    ASSERT_EQ(l.operators.size(), 5u);
    for (const SummaryOperatorRow& row : l.operators) {
        // Chip and figure have fixed widths and the figure ends at the card's inset, so both line
        // up from row to row; the name has to end before the chip starts.
        EXPECT_DOUBLE_EQ(row.chip.width, 30);
        EXPECT_DOUBLE_EQ(row.figure.width, 58);
        EXPECT_DOUBLE_EQ(row.figure.right(), l.cards[2].right() - 12);
        EXPECT_LE(row.name.right(), row.chip.x);
        EXPECT_LE(row.chip.right(), row.figure.x);
    }
    // While there are operator rows, the line for an empty list is a default box and takes no
    // room. It gets a height when operatorRows is 0, as the second layout shows.
    EXPECT_EQ(l.nothingLine, PaneBox{});

    const SummaryLayout empty = layoutSummary({.width = 319, .operatorRows = 0});
    EXPECT_GT(empty.nothingLine.height, 0);
    EXPECT_TRUE(empty.operators.empty());
}

// In the second case 141 + 110 = 251 is more than 241, so the figures shrink to 100/110 and the
// name keeps its 141. The other row takes the same scale, which leaves its name 241 - 50 x 100/110
// = 195.55. The scale stops at 0.8: a figure of 120 still needs 96, so the name of 150 is cut to
// 145. A figure of 400 needs 320 even then, and the name's width ends at 0, not below.
TEST(SummaryLayout, LegendFiguresShrinkTogetherBeforeAClassNameIsCut) {
    // Rows of 266 leave 241 for a name and a figure together.
    const struct {
        const char* what;
        std::vector<LegendRowText> rows;
        LegendFit fit;
    } cases[] = {
        {"all fit", {{140, 60}, {141, 100}}, {1.0, {181, 141}}},
        {"the widest row shrinks every figure",
         {{141, 110}, {60, 50}},
         {100.0 / 110, {141, 195.545454545}}},
        {"figures at their floor, the name cut", {{150, 120}, {60, 40}}, {0.8, {145, 209}}},
        {"no figure", {{300, 0}}, {1.0, {241}}},
        {"no room at all", {{100, 400}}, {0.8, {0}}},
        {"no rows", {}, {1.0, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LegendFit fit = fitLegend(266, c.rows);
        EXPECT_NEAR(fit.figureScale, c.fit.figureScale, 1e-9);
        // The loop runs over the computed widths and indexes the expected ones, so a result with
        // too many rows has to stop the test here.
        ASSERT_EQ(fit.nameWidths.size(), c.fit.nameWidths.size());
        for (std::size_t i = 0; i < fit.nameWidths.size(); ++i) {
            EXPECT_NEAR(fit.nameWidths[i], c.fit.nameWidths[i], 1e-6) << "row " << i;
        }
    }
}

TEST(HistoryStripLayout, ColumnsFollowTheSidebarAndTheStripHeight) {
    struct Case {
        double height;
        bool compact;
    };
    // Heights of 164 and 130 get the full layout and 104 the compact one. The switch lies
    // somewhere between 104 and 130, and these cases leave the exact point open.
    for (const Case& c : std::vector<Case>{{164, false}, {130, false}, {104, true}}) {
        SCOPED_TRACE(c.height);
        const HistoryStripLayout l = layoutHistoryStrip({.width = 1600,
                                                         .height = c.height,
                                                         .leftWidth = 480,
                                                         .titleHeight = 18,
                                                         .captionHeight = 14,
                                                         .valueHeight = 21,
                                                         .pillWidth = 72,
                                                         .pillHeight = 28,
                                                         .phraseHeight = 15});
        EXPECT_EQ(l.compact, c.compact);
        // The totals sit under the app list, at the foot of the strip.
        EXPECT_LE(l.receivedValue.right(), 480);
        // The title's distance from the top is used as the margin at the bottom too, so one check
        // holds for the compact and the full margins.
        EXPECT_DOUBLE_EQ(l.sentValue.bottom(), c.height - l.title.y);
        EXPECT_LE(l.sentence.bottom(), l.sentCaption.y);
        EXPECT_GE(l.sentence.y, l.title.bottom());
        // The right column is 176 wide and right-aligned; the bars lie between.
        EXPECT_DOUBLE_EQ(l.pill.right(), l.phrase.right());
        EXPECT_DOUBLE_EQ(l.phrase.width, 176);
        EXPECT_GT(l.bars.x, 480);
        EXPECT_LT(l.bars.right(), l.phrase.x);
        // Pill and phrase are centred on the strip as one block, to within half a pixel.
        EXPECT_NEAR((l.pill.y + l.phrase.bottom()) / 2, c.height / 2, 0.5);
    }
    // Compact margins are smaller.
    EXPECT_LT(layoutHistoryStrip({.width = 1600, .height = 104, .leftWidth = 480}).title.x,
              layoutHistoryStrip({.width = 1600, .height = 164, .leftWidth = 480}).title.x);
}

}  // namespace
}  // namespace tovrel
