/*
 * Builds a row's menu from groups of actions, keeping those offered and putting dividers between
 * the groups that still have items.
 */
#include "app/ui/state/row_menu_items.h"

namespace tovrel {

std::vector<RowMenuItem> rowMenuItems(bool hasProcessIds, bool blocked,
                                      const std::set<ProcessAction>& offered) {
    std::vector<std::vector<ProcessAction>> groups{
        {ProcessAction::showOnly, ProcessAction::export_, ProcessAction::copyDestinations},
        {blocked ? ProcessAction::unblock : ProcessAction::block},
    };
    if (hasProcessIds) {
        groups[0].push_back(ProcessAction::revealInFinder);
        groups.push_back({ProcessAction::quit, ProcessAction::kill});
    }
    std::vector<RowMenuItem> items;
    for (const auto& group : groups) {
        // The divider waits until a group yields its first offered action, so a group with none
        // adds no line and the menu never starts or ends with a divider.
        bool dividerDue = !items.empty();
        for (const ProcessAction action : group) {
            if (!offered.contains(action)) continue;
            // An item without an action is the divider.
            if (dividerDue) items.push_back({});
            dividerDue = false;
            items.push_back({action});
        }
    }
    return items;
}

}  // namespace tovrel
