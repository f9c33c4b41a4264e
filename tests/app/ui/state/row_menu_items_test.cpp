/*
 * Checks which actions a row's context menu lists, and in which order, for the two row flags and
 * the set of actions on offer. Items and dividers share one list in which an entry without an
 * action is a divider, so comparing whole lists checks the grouping too.
 */
#include <gtest/gtest.h>

#include "app/ui/state/row_menu_items.h"

namespace tovrel {
namespace {

using A = ProcessAction;

std::vector<RowMenuItem> items(std::initializer_list<std::optional<ProcessAction>> actions) {
    std::vector<RowMenuItem> result;
    for (const auto& action : actions) result.push_back({action});
    return result;
}

TEST(RowMenuItems, ByProcessIdsAndBlockedState) {
    const std::set<ProcessAction> every(kProcessActions.begin(), kProcessActions.end());
    const auto none = std::nullopt;
    // Both flags change between the two calls: block gives way to unblock, and reveal, quit and
    // kill disappear although every action is offered.
    EXPECT_EQ(rowMenuItems(true, false, every),
              items({A::showOnly, A::export_, A::copyDestinations, A::revealInFinder, none,
                     A::block, none, A::quit, A::kill}));
    EXPECT_EQ(rowMenuItems(false, true, every),
              items({A::showOnly, A::export_, A::copyDestinations, none, A::unblock}));
}

TEST(RowMenuItems, ActionsNotOfferedAreLeftOutWithTheirDividers) {
    const std::set<ProcessAction> three{A::showOnly, A::export_, A::copyDestinations};
    const auto expected = items({A::showOnly, A::export_, A::copyDestinations});
    EXPECT_EQ(rowMenuItems(true, false, three), expected);
    EXPECT_EQ(rowMenuItems(false, true, three), expected);
    // The block group between these two is empty, yet only one divider remains: an empty group
    // must not leave a second one behind.
    EXPECT_EQ(rowMenuItems(true, false, {A::copyDestinations, A::kill}),
              items({A::copyDestinations, std::nullopt, A::kill}));
}

}  // namespace
}  // namespace tovrel
