/*
 * Fixes the exact wording the app list shows around its rows: the count of hidden apps and its
 * tool tip, the header texts and the messages of an empty list. The functions are called with
 * plain values and keep nothing between calls. Search text counts only after its outer spaces are
 * dropped, which the tool tip and the empty state both follow.
 */
#include <gtest/gtest.h>

#include "app/ui/state/list_texts.h"

namespace tovrel {
namespace {

TEST(ListTexts, PeriodBarCountAndItsToolTip) {
    // With nothing hidden there is no text at all, not "10 of 10", so a caller has to test the
    // result before using it.
    EXPECT_FALSE(hiddenCountText(10, 10));
    EXPECT_EQ(hiddenCountText(7, 10), "7 of 10");
    struct Case {
        std::size_t shown;
        std::string search;
        bool filter;
        std::string expected;
    };
    // The number is total less shown: 10 − 7 = 3 apps, and 10 − 9 = 1 app with noun and verb in
    // the singular. A search of nothing but spaces is not blamed.
    const std::vector<Case> cases{
        {7, "zoom", false, "3 apps are hidden by the search"},
        {9, "", true, "1 app is hidden by the filter"},
        {9, "  ", true, "1 app is hidden by the filter"},
        {0, " zoom ", true, "10 apps are hidden by the search and filter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(hiddenToolTip(c.shown, 10, c.search, c.filter), c.expected);
    }
}

TEST(ListTexts, HeaderTexts) {
    EXPECT_EQ(defaultOrderText(1), "1 app, most active first");
    EXPECT_EQ(defaultOrderText(12), "12 apps, most active first");
    EXPECT_EQ(sortChipLabel(SortColumn::sentTo), "Sorted by where it went");
    const ListOrder outUp{SortColumn::out, false};
    // False is smallest first and points up, true points down. A head that is not the sorted
    // column keeps its bare label.
    EXPECT_EQ(headLabel("Out", SortColumn::out, outUp), "Out \u25B4");
    EXPECT_EQ(headLabel("Out", SortColumn::out, {SortColumn::out, true}), "Out \u25BE");
    EXPECT_EQ(headLabel("In", SortColumn::inbound, outUp), "In");
}

TEST(ListTexts, EmptyStates) {
    struct Case {
        std::string search;
        bool filter;
        Period period;
        EmptyState expected;
    };
    const std::string recording = "Traffic is still being recorded.";
    // With both search and filter set, the title names both but the button clears the search
    // first. A search alone is quoted without its spaces, and a blank one leaves the filter to
    // explain the empty list. With neither, the period picks the second line and there is no
    // button.
    const std::vector<Case> cases{
        {" zoom ",
         true,
         Period::all,
         {"No apps match the search and filter", recording, "Clear search (Esc)",
          EmptyAction::clearSearch}},
        {" zoom ",
         false,
         Period::all,
         {"No apps match \"zoom\"", recording, "Clear search (Esc)", EmptyAction::clearSearch}},
        {" ",
         true,
         Period::all,
         {"No apps match the filter", recording, "Show everything", EmptyAction::clearFilter}},
        {"",
         false,
         Period::all,
         {"Nothing has sent or received yet", "The first connection will appear here.", "",
          EmptyAction::none}},
        {"",
         false,
         Period::hours24,
         {"Nothing has sent or received yet", "in last 24 hours", "", EmptyAction::none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.title + " / " + c.expected.line);
        EXPECT_EQ(emptyState(c.search, c.filter, c.period), c.expected);
    }
}

}  // namespace
}  // namespace tovrel
