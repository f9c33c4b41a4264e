/*
 * Checks the filter menu in two layers: the plain list of entries made from a filter and a map
 * view, and the button with its popup. Each choice carries the complete filter it leads to, so
 * choosing one means handing that result to the callback. The menu does not adopt the result; its
 * owner passes the new filter back through setInputs, and the badge follows from there.
 */
#include "app/ui/filter_menu.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/toolbar_icon_button.h"
#include "widget_test_app.h"

namespace tovrel {
namespace {

using Kind = FilterMenuEntry::Kind;

// Writes dividers as "--", so one comparison covers the texts, the dividers and their order.
std::vector<std::string> labels(const std::vector<FilterMenuEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.kind == Kind::divider ? "--" : e.label);
    return out;
}

// The label must be present, since the end iterator would be dereferenced otherwise. The reference
// points into the given vector: a temporary one lasts just to the end of the calling expression.
const FilterMenuEntry& entry(const std::vector<FilterMenuEntry>& entries, const std::string& l) {
    return *std::find_if(entries.begin(), entries.end(),
                         [&](const FilterMenuEntry& e) { return e.label == l; });
}

TEST(FilterMenuEntries, ListsCaptionsChoicesAndDividersInOrder) {
    const auto entries = filterMenuEntries({}, MapView::jurisdiction);
    EXPECT_EQ(labels(entries),
              (std::vector<std::string>{
                  "Destination, by operator jurisdiction", "Anywhere", "Outside the EEA",
                  "Inside the EEA only", "Unattributed or local", "--", "Hide below", "Any amount",
                  "At least 100 kB", "At least 1 MB", "--", "Show everything"}));
    EXPECT_EQ(filterMenuEntries({}, MapView::location).front().label,
              "Destination, by server location");
    for (const auto& e : entries) {
        SCOPED_TRACE(e.label);
        // Captions are 26 high, choices 32 and dividers 9. Only choices carry a result, and "Show
        // everything" counts as one.
        EXPECT_EQ(e.height, e.kind == Kind::caption ? 26 : e.kind == Kind::choice ? 32 : 9);
        EXPECT_EQ(e.result.has_value(), e.kind == Kind::choice);
    }
}

TEST(FilterMenuEntries, MarksTheCurrentChoicesAndKeepsTheOtherHalf) {
    const TrafficFilter outside{DestinationScope::outsideEea, SizeFloor::any};
    const auto entries = filterMenuEntries(outside, MapView::location);
    std::vector<std::string> marked;
    for (const auto& e : entries) {
        if (e.marked) marked.push_back(e.label);
    }
    // One mark for the scope and one for the size floor, as the two halves of the filter are
    // independent.
    EXPECT_EQ(marked, (std::vector<std::string>{"Outside the EEA", "Any amount"}));
    // Choosing a floor keeps the scope, choosing a scope keeps the floor.
    EXPECT_EQ(entry(entries, "At least 1 MB").result,
              (TrafficFilter{DestinationScope::outsideEea, SizeFloor::mb1}));
    // Position 2 is "Outside the EEA", after the caption and "Anywhere".
    EXPECT_EQ(
        filterMenuEntries({DestinationScope::any, SizeFloor::kb100}, MapView::location)[2].result,
        (TrafficFilter{DestinationScope::outsideEea, SizeFloor::kb100}));
    // The current choice can be chosen again.
    EXPECT_TRUE(entry(entries, "Outside the EEA").enabled);

    // The reset is an action, so it is never marked as current; it is enabled here because the
    // filter differs from the default one.
    const FilterMenuEntry& reset = entry(entries, "Show everything");
    EXPECT_TRUE(reset.enabled);
    EXPECT_FALSE(reset.marked);
    EXPECT_EQ(reset.result, TrafficFilter{});
    EXPECT_FALSE(entry(filterMenuEntries({}, MapView::location), "Show everything").enabled);
}

TEST(FilterMenu, ChoosingCallsBackAndTheBadgeFollowsTheFilter) {
    ensureWidgetApp();
    std::vector<TrafficFilter> chosen;
    FilterMenu menu([&](const TrafficFilter& f) { chosen.push_back(f); });
    menu.setInputs({DestinationScope::outsideEea, SizeFloor::any}, MapView::location);
    EXPECT_TRUE(menu.button().hasBadge());
    EXPECT_EQ(menu.button().cursor().shape(), Qt::PointingHandCursor);

    FilterMenuPopup* popup = menu.open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    // Entry positions do not depend on the filter.
    const auto index = [entries = popup->entries()](const std::string& l) {
        // The distance from the start of the vector is the position choose() expects: "At least 1
        // MB" gives 9. The lambda holds its own copy of the entries, so it still works for the
        // second popup.
        return static_cast<std::size_t>(&entry(entries, l) - entries.data());
    };
    popup->choose(index("Hide below"));  // a caption: nothing happens
    EXPECT_TRUE(chosen.empty());
    popup->choose(index("At least 1 MB"));
    EXPECT_EQ(chosen, (std::vector<TrafficFilter>{{DestinationScope::outsideEea, SizeFloor::mb1}}));
    // Lets pending events from the first popup run before the menu is opened again.
    QApplication::processEvents();

    // The choice above was only reported; the badge goes when the inputs hold an empty filter.
    menu.setInputs({}, MapView::location);
    EXPECT_FALSE(menu.button().hasBadge());
    popup = menu.open();
    popup->choose(index("Show everything"));  // disabled while nothing is filtered
    EXPECT_EQ(chosen.size(), 1u);
    popup->close();
}

}  // namespace
}  // namespace tovrel
