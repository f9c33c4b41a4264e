#pragma once

#include <optional>
#include <set>
#include <vector>

#include "app/ui/values/process_action.h"

namespace tovrel {

// One line of an app row's menu: an action, or a divider when `action` is none.
struct RowMenuItem {
    std::optional<ProcessAction> action;

    bool operator==(const RowMenuItem&) const = default;
};

// The menu of an app row: "Show only this app", "Export", "Copy destinations", "Reveal in
// Finder" (with process ids), a divider, "Unblock" or "Block", and with process ids a divider,
// "Quit" and "Kill". Actions not in `offered` are left out, and so is a divider that would
// then separate nothing.
std::vector<RowMenuItem> rowMenuItems(bool hasProcessIds, bool blocked,
                                      const std::set<ProcessAction>& offered);

}  // namespace tovrel
